#pragma once
// Everything the application loads from the asset folder, in one call:
// settings (and the local override), the template library installed as the
// template provider, and the build list.
#include <string>
#include <vector>

namespace platform {

class TemplateLibrary;
class World;

struct AssetLocations {
    std::string assetDir;                  // holds build.json, settings.json, scenes/, templates/
    std::string dataDir;                   // holds the local settings.json override; may be empty
    std::vector<std::string> templateDirs; // searched after <assetDir>/templates
};

// False after one error line (the application exits 3 on bad assets).
bool loadAssets(World& world, const AssetLocations& where);
// The library loadAssets installs; it lives as long as the program.
TemplateLibrary& assetTemplates();
// --scene FILE: builds a scene file as the first scene. The file is added to
// the end of the build list, so the listed scenes keep their indexes and a
// reload of the active scene builds the file again.
bool loadFirstSceneFromFile(World& world, const std::string& path);

} // namespace platform
