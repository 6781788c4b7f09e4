/*
 * Turns build.json into the world's build list. An entry is a plain path or an object with a file
 * and an optional name; once checked it becomes a SceneEntry whose place in the array is its build
 * index. Faults found on the way are thrown as AssetError and caught at the end of loadBuildList,
 * which prints one error line and returns false.
 */
#include "platform/assets/build_list.h"

#include <filesystem>

#include "platform/assets/internal/object_builder.h"
#include "platform/assets/scene_loader.h"
#include "platform/core/console.h"
#include "platform/core/world.h"

namespace platform {

namespace {
// A scene file named by build.json stays inside the asset folder.
bool insideAssets(const std::string& relative) {
    std::filesystem::path p(relative);
    // On Windows "C:a.json" is not absolute but still names a drive, hence the separate root name
    // test.
    if (relative.empty() || p.is_absolute() || p.has_root_name()) return false;
    // Whole parts are compared: "scenes/../a.json" is refused although it would stay inside, while
    // "a..b.json" passes.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}
} // namespace

bool loadBuildList(World& world, const std::string& assetDir, TemplateLibrary* templates) {
    using assets_internal::Json;
    const std::string file = "build.json";
    try {
        std::string text, why;
        if (!assets_internal::readTextFile(assetDir + "/build.json", text, why))
            throw AssetError(file, "-", "-", why);
        Json j = assets_internal::parseJson(text, file);
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
            throw AssetError(file, "-", "scenes", "expected {\"scenes\": [\"scenes/a.json\", ...]}");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "scenes") throw AssetError(file, "-", it.key(), "unknown field");
        // Filled locally and handed over only after the last entry passes, so a bad entry leaves
        // the world's current list as it was.
        std::vector<SceneEntry> scenes;
        const Json& list = j["scenes"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string where = "scenes[" + std::to_string(i) + "]";
            const Json& e = list[i];
            std::string path, name;
            if (e.is_string()) {
                path = e.get<std::string>();
            } else if (e.is_object() && e.contains("file") && e["file"].is_string()) {
                path = e["file"].get<std::string>();
                if (e.contains("name")) {
                    if (!e["name"].is_string())
                        throw AssetError(file, "-", where + ".name", "expected a string");
                    name = e["name"].get<std::string>();
                }
            } else {
                throw AssetError(file, "-", where, "expected a scene file or {\"name\": ..., \"file\": ...}");
            }
            if (!insideAssets(path))
                throw AssetError(file, "-", where,
                                 "a scene file is a path inside the asset folder: \"" + path + "\"");
            // A missing or empty name falls back to the file name without folder and extension:
            // "scenes/game.json" gives "game".
            if (name.empty()) name = std::filesystem::path(path).stem().string();
            scenes.push_back({name, sceneSourceFromFile(assetDir + "/" + path, templates, path)});
        }
        world.scenes().setBuildList(std::move(scenes));
        return true;
    } catch (const AssetError& e) {
        Console::error(formatAssetError(e));
        return false;
    }
}

} // namespace platform
