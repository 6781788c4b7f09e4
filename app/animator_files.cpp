/*
 * Collects the controller names that scene and template JSON mentions, then checks them against
 * the controllers that actually loaded. The name scan only reads files and fills a set, so a name
 * used many times is checked once. Loading has to come before the check, because the check asks
 * the registry which names it can find.
 */
#include "app/animator_files.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/animation/animator_controller.h"
#include "platform/assets/json_text.h"
#include "platform/core/console.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// The JSON parser bounds the depth, so the walk is bounded too.
void collectControllers(const nlohmann::json& j, std::set<std::string>& names) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // A string here is a name; an object or array under the same key is searched like
            // other values. {"controller":"a","x":[{"controller":"b"}]} yields a and b.
            if (it.key() == "controller" && it.value().is_string())
                names.insert(it.value().get<std::string>());
            else
                collectControllers(it.value(), names);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) collectControllers(e, names);
    }
}

void collectFromFile(const fs::path& file, std::set<std::string>& names) {
    std::string text, why;
    if (!platform::readJsonFile(file.string(), text, why)) return;
    try {
        collectControllers(platform::parseJsonText(text), names);
    } catch (const platform::JsonTextError&) {
    }
}

} // namespace

std::set<std::string> controllersNamedIn(const std::string& assetDir, const std::string& sceneFile) {
    std::set<std::string> names;
    for (const char* folder : {"scenes", "templates"}) {
        std::error_code ec;
        // With the error_code forms a missing folder ends the loop instead of throwing, and the
        // next folder is still tried.
        for (auto it = fs::recursive_directory_iterator(fs::path(assetDir) / folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->path().extension() == ".json") collectFromFile(it->path(), names);
    }
    if (!sceneFile.empty()) collectFromFile(sceneFile, names);
    return names;
}

bool loadAnimatorFiles(const std::string& assetDir, const std::string& sceneFile) {
    platform::AnimatorControllers::loadDirectory(assetDir + "/animators");
    bool ok = true;
    for (const std::string& name : controllersNamedIn(assetDir, sceneFile)) {
        if (platform::AnimatorControllers::find(name)) continue;
        // Its file was broken (that line is out already). A name with no file
        // at all is the animator's to report when it runs.
        std::error_code ec;
        // A failed lookup also returns false here, so it counts as no file.
        if (fs::exists(fs::path(assetDir) / "animators" / (name + ".json"), ec)) ok = false;
    }
    return ok;
}

} // namespace app
