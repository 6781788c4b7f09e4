#pragma once

namespace game {

// Registers the player and world components (and the chop/build state
// behaviours) by their class names, for scenes and templates, with the
// combat components the world's troops and clans are made of.
void registerPlayerComponents();

} // namespace game
