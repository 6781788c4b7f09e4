#pragma once
// Registers the building components by class name (for scenes and templates)
// and the scene check that every building site has its own costindex.
namespace game {

void registerBuildingComponents();

} // namespace game
