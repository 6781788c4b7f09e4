#include "platform/assets/asset_directory.h"

#include <filesystem>

#include "platform/assets/build_list.h"
#include "platform/assets/scene_loader.h"
#include "platform/assets/settings_loader.h"
#include "platform/assets/template_library.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"

namespace platform {

TemplateLibrary& assetTemplates() {
    static TemplateLibrary library;
    return library;
}

bool loadAssets(World& world, const AssetLocations& where) {
    if (!loadSettings(Settings::global(), where.assetDir, where.dataDir)) return false;
    applyTimeSettings(world.clock());
    TemplateLibrary& templates = assetTemplates();
    templates.clear();
    templates.addDirectory(where.assetDir + "/templates", "templates");
    for (auto& dir : where.templateDirs) templates.addDirectory(dir);
    Resources::setProvider(&templates);
    return loadBuildList(world, where.assetDir, &templates);
}

bool loadFirstSceneFromFile(World& world, const std::string& path) {
    return world.loadFirstScene(sceneSourceFromFile(path, &assetTemplates()),
                                std::filesystem::path(path).stem().string());
}

} // namespace platform
