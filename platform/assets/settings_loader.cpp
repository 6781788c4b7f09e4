#include "platform/assets/settings_loader.h"

#include <filesystem>

#include "platform/assets/internal/object_builder.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/layers.h"
#include "platform/core/settings.h"

namespace platform {

namespace {

using assets_internal::Json;

SettingValue toSetting(const Json& j) {
    if (j.is_boolean()) return SettingValue::ofBool(j.get<bool>());
    if (j.is_number()) return SettingValue::ofNumber(j.get<double>());
    if (j.is_string()) return SettingValue::ofString(j.get<std::string>());
    SettingValue v;
    if (j.is_array()) {
        v.kind = SettingValue::Kind::List;
        for (const Json& e : j) v.list.push_back(toSetting(e));
    } else if (j.is_object()) {
        v = SettingValue::ofTable();
        for (auto it = j.begin(); it != j.end(); ++it) v.table[it.key()] = toSetting(it.value());
    }
    return v;
}

const Json* at(const Json& root, std::string_view path) {
    const Json* cur = &root;
    while (!path.empty()) {
        auto dot = path.find('.');
        if (!cur->is_object()) return nullptr;
        auto it = cur->find(std::string(path.substr(0, dot)));
        if (it == cur->end()) return nullptr;
        cur = &*it;
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    return cur;
}

// The keys the runtime itself reads; a wrong kind here would silently fall back, so it is an error.
void checkKnownKeys(const Json& j, const std::string& file) {
    if (!j.is_object()) throw AssetError(file, "-", "-", "a settings file holds one JSON object");
    auto number = [&](const char* key, bool positive) {
        if (const Json* v = at(j, key)) {
            if (!v->is_number()) throw AssetError(file, "-", key, "expected a number, got " + v->dump());
            if (positive && v->get<double>() <= 0)
                throw AssetError(file, "-", key, "expected a number above 0");
        }
    };
    auto text = [&](const char* key) {
        if (const Json* v = at(j, key); v && !v->is_string())
            throw AssetError(file, "-", key, "expected a string, got " + v->dump());
    };
    text("platform.name");
    text("platform.applicationId");
    number("time.fixedStep", true);
    number("time.maximumDeltaTime", true);
    number("time.targetFrameRate", false);
    number("time.vSyncCount", false);
    if (const Json* g = at(j, "physics.gravity")) {
        if (!g->is_array() || g->size() != 3 || !(*g)[0].is_number() || !(*g)[1].is_number() ||
            !(*g)[2].is_number())
            throw AssetError(file, "-", "physics.gravity", "expected [x, y, z]");
    }
    if (const Json* pairs = at(j, "physics.ignoreLayerCollisions")) {
        if (!pairs->is_array())
            throw AssetError(file, "-", "physics.ignoreLayerCollisions",
                             "expected a list of [layerA, layerB]");
        for (std::size_t i = 0; i < pairs->size(); ++i) {
            const Json& p = (*pairs)[i];
            std::string where = "physics.ignoreLayerCollisions[" + std::to_string(i) + "]";
            if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
                throw AssetError(file, "-", where, "expected [layerA, layerB], got " + p.dump());
            for (const Json& name : p)
                if (layerFromName(name.get<std::string>()) < 0)
                    throw AssetError(file, "-", where, "unknown layer " + name.dump());
        }
    }
    if (const Json* s = at(j, "services"); s && !s->is_object())
        throw AssetError(file, "-", "services", "expected an object");
}

} // namespace

void setDefaultSettings(Settings& settings) {
    settings.reset();
    settings.set("platform.name", SettingValue::ofString("Android"));
    settings.set("platform.applicationId", SettingValue::ofString(""));
    settings.set("time.fixedStep", SettingValue::ofNumber(0.02));
    settings.set("time.maximumDeltaTime", SettingValue::ofNumber(1.0 / 3.0));
    settings.set("time.targetFrameRate", SettingValue::ofNumber(-1));
    settings.set("time.vSyncCount", SettingValue::ofNumber(1));
    settings.set("physics.gravity", toSetting(Json::array({0.0, -9.81, 0.0})));
    settings.set("physics.ignoreLayerCollisions", toSetting(Json::array()));
    settings.set("services", SettingValue::ofTable());
}

bool mergeSettingsText(Settings& settings, std::string_view text, const std::string& file) {
    try {
        Json j = assets_internal::parseJson(text, file);
        checkKnownKeys(j, file);
        settings.root().mergeFrom(toSetting(j));
        return true;
    } catch (const AssetError& e) {
        Console::error(formatAssetError(e));
        return false;
    }
}

bool loadSettings(Settings& settings, const std::string& assetDir, const std::string& dataDir) {
    setDefaultSettings(settings);
    std::string text;
    if (!assets_internal::readTextFile(assetDir + "/settings.json", text)) {
        Console::error("settings.json: -: -: cannot read the file");
        return false;
    }
    if (!mergeSettingsText(settings, text, "settings.json")) return false;
    if (dataDir.empty()) return true;
    std::string local = dataDir + "/settings.json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(local, ec)) return true; // the override is optional
    if (!assets_internal::readTextFile(local, text)) {
        Console::error(local + ": -: -: cannot read the file");
        return true;
    }
    mergeSettingsText(settings, text, local); // a broken override is reported and ignored whole
    return true;
}

void applyTimeSettings(const Settings& s, Clock& clock) {
    clock.setFixedDeltaTime(s.getFloat("time.fixedStep", 0.02f));
    clock.setMaximumDeltaTime(s.getFloat("time.maximumDeltaTime", 1.0f / 3.0f));
    clock.setTargetFrameRate(s.getInt("time.targetFrameRate", -1));
    clock.setVSyncCount(s.getInt("time.vSyncCount", 1));
}

void applyTimeSettings(Clock& clock) {
    applyTimeSettings(Settings::global(), clock);
}

} // namespace platform
