#pragma once

namespace game {

// Registers the combat components (troops, enemy units, towers and clans) by
// their class names, and the scene checks on the clans.
void registerCombatComponents();

} // namespace game
