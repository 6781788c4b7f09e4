#pragma once

namespace game {

// Registers the player and world components (and the chop/build state
// behaviours) by their class names, for scenes and templates.
void registerPlayerComponents();

} // namespace game
