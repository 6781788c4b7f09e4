#pragma once
// The build list: assets/build.json names the scene files by build index
// (0 splash, 1 game).
#include <string>

namespace platform {

class TemplateLibrary;
class World;

// Fills world.scenes() from <assetDir>/build.json. False after one error line.
bool loadBuildList(World& world, const std::string& assetDir, TemplateLibrary* templates);

} // namespace platform
