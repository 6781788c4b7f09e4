/*
 * Loads a scene from text or a file inside a construction scope, so that a failure can discard
 * what was built. Errors become one console line and a false result instead of leaving as
 * exceptions. After a successful build the scene checks run over the new roots; their warnings do
 * not change the result.
 */
#include "platform/assets/scene_loader.h"

#include <algorithm>

#include "platform/assets/internal/object_builder.h"
#include "platform/assets/scene_checks.h"
#include "platform/core/console.h"
#include "platform/core/world.h"

namespace platform {

bool loadSceneText(World& world, std::string_view text, const std::string& file, TemplateLibrary* templates) {
    World::ConstructionScope scope(world);
    // Taken before building, so the new roots can be told from those already there.
    const std::vector<Object*> before = world.roots();
    try {
        assets_internal::Json scene = assets_internal::parseJson(text, file);
        assets_internal::ObjectBuilder builder(world, templates);
        builder.buildScene(scene, file);
    } catch (const AssetError& e) {
        Console::error(formatAssetError(e));
        scope.discard();
        // Also covers exceptions without an object or field to name; "-" fills those places.
        return false;
    } catch (const std::exception& e) {
        Console::error(file + ": -: -: " + e.what());
        scope.discard();
        return false;
    }
    // Checks see only this scene's objects, not the scene it replaces.
    std::vector<Object*> fresh;
    for (Object* r : world.roots())
        if (std::find(before.begin(), before.end(), r) == before.end()) fresh.push_back(r);
    SceneChecks::run(fresh);
    return true;
}

bool loadSceneFile(World& world, const std::string& path, TemplateLibrary* templates, std::string label) {
    if (label.empty()) label = path;
    std::string text, why;
    if (!assets_internal::readTextFile(path, text, why)) {
        Console::error(label + ": -: -: " + why);
        return false;
    }
    return loadSceneText(world, text, label, templates);
}

// The source keeps its own path and label but a bare pointer to the templates, so a library passed
// here must outlive it.
SceneSource sceneSourceFromFile(std::string path, TemplateLibrary* templates, std::string label) {
    return [path = std::move(path), templates, label = std::move(label)](World& world) {
        return loadSceneFile(world, path, templates, label);
    };
}

} // namespace platform
