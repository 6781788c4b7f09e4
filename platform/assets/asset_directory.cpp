/*
 * Loads settings, templates and the scene build list into a world, and can start from a single
 * scene file. Templates live in the current process context and are shared by both paths.
 */
#include "platform/assets/asset_directory.h"

#include <filesystem>

#include "platform/assets/build_list.h"
#include "platform/assets/scene_loader.h"
#include "platform/assets/settings_loader.h"
#include "platform/assets/template_library.h"
#include "platform/core/process_context.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"

namespace platform {

TemplateLibrary& assetTemplates() {
    return ProcessContext::current().slot<TemplateLibrary>();
}

bool loadAssets(World& world, const AssetLocations& where) {
    // Settings come first because the clock is set from them; a failure here leaves the templates
    // untouched.
    if (!loadSettings(Settings::global(), where.assetDir, where.dataDir)) return false;
    applyTimeSettings(world.clock());
    TemplateLibrary& templates = assetTemplates();
    templates.clear();
    templates.addDirectory(where.assetDir + "/templates", "templates");
    for (auto& dir : where.templateDirs) templates.addDirectory(dir);
    // The provider keeps a pointer to the library, so it is filled first.
    Resources::setProvider(&templates);
    return loadBuildList(world, where.assetDir, &templates);
}

bool loadFirstSceneFromFile(World& world, const std::string& path) {
    // The file joins the build list after the listed scenes, so reloading the
    // active scene (a game reset) builds this file again.
    std::vector<SceneEntry> scenes = world.scenes().buildList();
    const std::vector<SceneEntry> listed = scenes;
    scenes.push_back(
        {std::filesystem::path(path).stem().string(), sceneSourceFromFile(path, &assetTemplates())});
    world.scenes().setBuildList(std::move(scenes));
    // The file sits last: after three listed scenes its index is 3. If loading fails, the saved
    // list is put back.
    if (world.loadFirstScene(int(listed.size()))) return true;
    world.scenes().setBuildList(listed);
    return false;
}

} // namespace platform
