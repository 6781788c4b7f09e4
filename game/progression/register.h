#pragma once
// Registers the progression components by class name (for scenes and templates).
namespace game {

void registerProgressionComponents();

} // namespace game
