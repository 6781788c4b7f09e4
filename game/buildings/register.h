#pragma once
// Registers the building components by class name (for scenes and templates)
// and the scene checks: every building site has its own costindex, every land
// plot its own landindex and a price label, every food station a cutting place.
namespace game {

void registerBuildingComponents();

} // namespace game
