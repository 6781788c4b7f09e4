/*
 * Assembles the runtime's settings in layers: built-in defaults, then settings.json from the asset
 * directory, then an optional one from the data directory. loadSettings runs that order, and both
 * files pass through merge, which parses the text, converts it to SettingValue, checks it against
 * kKnownSettings and only then changes the Settings. A known key that does not fit makes the
 * game's file fail as a whole, while the local file loses just that key. applyTimeSettings is a
 * separate step that hands the time values to a Clock, so it belongs after loading.
 */
#include "platform/assets/settings_loader.h"

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "platform/assets/internal/object_builder.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/layers.h"
#include "platform/core/settings.h"

namespace platform {

namespace {

using assets_internal::Json;
using Kind = SettingValue::Kind;

// The parser bounds the nesting (kMaxJsonDepth), so this recursion is bounded too.
SettingValue toSetting(const Json& j) {
    // JSON null matches none of the branches and comes out as a default-made SettingValue. All
    // numbers become double, whole ones included, which is why whole-number settings need a check
    // of their own.
    if (j.is_boolean()) return SettingValue::ofBool(j.get<bool>());
    if (j.is_number()) return SettingValue::ofNumber(j.get<double>());
    if (j.is_string()) return SettingValue::ofString(j.get<std::string>());
    SettingValue v;
    if (j.is_array()) {
        v.kind = Kind::List;
        for (const Json& e : j) v.list.push_back(toSetting(e));
    } else if (j.is_object()) {
        v = SettingValue::ofTable();
        for (auto it = j.begin(); it != j.end(); ++it) v.table[it.key()] = toSetting(it.value());
    }
    return v;
}

// Names a value's kind for an error line; the value itself is never shown,
// since a settings file holds keys.
const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return "true or false";
    case Kind::Number:
        return "a number";
    case Kind::String:
        return "a string";
    case Kind::List:
        return "a list";
    case Kind::Table:
        return "a table";
    }
    return "null";
}

// A check of a value of the right kind; empty when it is fine, else the message.
using ValueCheck = std::string (*)(const SettingValue&);

// Both ends are allowed. Like the other checks it reads v.number without looking at the kind,
// which checkKnownKeys has compared beforehand.
std::string fixedStepRange(const SettingValue& v) {
    // Below a millisecond the fixed steps alone would take every frame's time.
    return v.number >= 0.001 && v.number <= 1 ? "" : "expected a number from 0.001 to 1";
}
std::string abovezero(const SettingValue& v) {
    return v.number > 0 ? "" : "expected a number above 0";
}
std::string wholeAtLeastZero(const SettingValue& v) {
    // 9007199254740992 is 2^53, up to which a double holds every whole number exactly. floor then
    // refuses fractions: 1.5 gives 1, which is not equal.
    const bool whole = v.number >= 0 && v.number <= 9007199254740992.0 && std::floor(v.number) == v.number;
    return whole ? "" : "expected a whole number, 0 or more";
}
// Services wait this long at most: a longer delay would hold the splash for ever.
std::string delaySeconds(const SettingValue& v) {
    return v.number >= 0 && v.number <= 30 ? "" : "expected a number of seconds from 0 to 30";
}
// Unlike a delay, a play time of 0 is refused.
std::string playSeconds(const SettingValue& v) {
    return v.number > 0 && v.number <= 30 ? "" : "expected a number of seconds above 0, at most 30";
}
std::string share(const SettingValue& v) {
    return v.number >= 0 && v.number <= 1 ? "" : "expected a number from 0 to 1";
}
// The match is exact, case included. The message lists the choices but not the text that was
// found.
std::string oneOf(const SettingValue& v, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names)
        if (v.text == name) return "";
    std::string expected = "expected ";
    std::size_t i = 0;
    for (std::string_view name : names) {
        // The separator depends on the position: three names give "A", "B" or "C", and two give
        // "A" or "B" without a comma.
        expected.append(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ").append(1, '"');
        expected.append(name).append(1, '"');
        ++i;
    }
    return expected;
}
std::string trackingAnswer(const SettingValue& v) {
    return oneOf(v, {"Authorized", "Denied", "NotDetermined", "Restricted"});
}
std::string consentState(const SettingValue& v) {
    return oneOf(v, {"Applies", "DoesNotApply", "Unknown"});
}
std::string rewardOrder(const SettingValue& v) {
    return oneOf(v, {"rewardThenHidden", "hiddenThenReward"});
}
// An empty list passes.
std::string listOfBools(const SettingValue& v) {
    for (const SettingValue& e : v.list)
        if (e.kind != Kind::Bool) return "expected a list of true and false";
    return "";
}
std::string vector3(const SettingValue& v) {
    // The length is tested as well as the kinds, so [0, 1] and a list of four numbers are both
    // refused.
    bool ok = v.list.size() == 3;
    for (auto& e : v.list) ok = ok && e.kind == Kind::Number;
    return ok ? "" : "expected [x, y, z]";
}
std::string layerPairs(const SettingValue& v) {
    for (std::size_t i = 0; i < v.list.size(); ++i) {
        const SettingValue& p = v.list[i];
        // The "[index]: " start is a format shared with checkKnownKeys, which moves the index over
        // to the key's name. Change both together.
        std::string where = "[";
        where += std::to_string(i);
        where += "]: ";
        // The order matters: kind and length are tested before the two elements are indexed.
        if (p.kind != Kind::List || p.list.size() != 2 || p.list[0].kind != Kind::String ||
            p.list[1].kind != Kind::String)
            return where + "expected [layerA, layerB]";
        for (const SettingValue& name : p.list)
            if (layerFromName(name.text) < 0) return where + "unknown layer \"" + name.text + "\"";
    }
    return "";
}

struct KnownSetting {
    std::string_view path;
    Kind kind;
    // Null when the right kind is enough.
    ValueCheck check = nullptr;
};

// Every key the runtime reads, parents before their children. A value of
// another kind, or one the check refuses, is an error for that key alone.
constexpr KnownSetting kKnownSettings[] = {
    {"platform", Kind::Table},
    {"platform.name", Kind::String},
    {"platform.applicationId", Kind::String},
    {"platform.productName", Kind::String},
    {"time", Kind::Table},
    {"time.fixedStep", Kind::Number, fixedStepRange},
    {"time.maximumDeltaTime", Kind::Number, abovezero},
    {"time.targetFrameRate", Kind::Number},
    {"time.vSyncCount", Kind::Number},
    {"physics", Kind::Table},
    {"physics.gravity", Kind::List, vector3},
    {"physics.ignoreLayerCollisions", Kind::List, layerPairs},
    {"services", Kind::Table},
    {"services.randomSeed", Kind::Number, wholeAtLeastZero},
    {"services.adMediation", Kind::Table},
    {"services.adMediation.sdkKey", Kind::String},
    {"services.adMediation.initDelaySeconds", Kind::Number, delaySeconds},
    {"services.adMediation.consentDialogState", Kind::String, consentState},
    {"services.adMediation.remoteVariables", Kind::Table},
    {"services.adMediation.adUnits", Kind::Table},
    {"services.adMediation.adUnits.interstitial", Kind::Table},
    {"services.adMediation.adUnits.interstitial.androidID", Kind::String},
    {"services.adMediation.adUnits.interstitial.iosID", Kind::String},
    {"services.adMediation.adUnits.rewarded", Kind::Table},
    {"services.adMediation.adUnits.rewarded.androidID", Kind::String},
    {"services.adMediation.adUnits.rewarded.iosID", Kind::String},
    {"services.adMediation.adUnits.banner", Kind::Table},
    {"services.adMediation.adUnits.banner.androidID", Kind::String},
    {"services.adMediation.adUnits.banner.iosID", Kind::String},
    {"services.adMediation.interstitial", Kind::Table},
    {"services.adMediation.interstitial.fillRate", Kind::Number, share},
    {"services.adMediation.interstitial.fillSequence", Kind::List, listOfBools},
    {"services.adMediation.interstitial.loadSeconds", Kind::Number, delaySeconds},
    {"services.adMediation.interstitial.adSeconds", Kind::Number, playSeconds},
    {"services.adMediation.interstitial.displayFailRate", Kind::Number, share},
    {"services.adMediation.rewarded", Kind::Table},
    {"services.adMediation.rewarded.fillRate", Kind::Number, share},
    {"services.adMediation.rewarded.fillSequence", Kind::List, listOfBools},
    {"services.adMediation.rewarded.loadSeconds", Kind::Number, delaySeconds},
    {"services.adMediation.rewarded.adSeconds", Kind::Number, playSeconds},
    {"services.adMediation.rewarded.displayFailRate", Kind::Number, share},
    {"services.adMediation.rewarded.paysReward", Kind::Bool},
    {"services.adMediation.rewarded.rewardOrder", Kind::String, rewardOrder},
    {"services.attribution", Kind::Table},
    {"services.attribution.productionApplicationId", Kind::String},
    {"services.attribution.testAppToken", Kind::Table},
    {"services.attribution.testAppToken.android", Kind::String},
    {"services.attribution.testAppToken.ios", Kind::String},
    {"services.attribution.testEventToken", Kind::Table},
    {"services.attribution.testEventToken.android", Kind::String},
    {"services.attribution.testEventToken.ios", Kind::String},
    {"services.socialSdk", Kind::Table},
    {"services.socialSdk.initDelaySeconds", Kind::Number, delaySeconds},
    {"services.eventAnalytics", Kind::Table},
    {"services.eventAnalytics.trackingAuthorization", Kind::String, trackingAnswer},
    {"services.eventAnalytics.trackingAnswerDelaySeconds", Kind::Number, delaySeconds},
    {"services.eventLog", Kind::Table},
    {"services.eventLog.maxMegabytes", Kind::Number, abovezero},
    {"kestro", Kind::Table},
    {"kestro.ads", Kind::Table},
    {"kestro.ads.enableTestUI", Kind::Bool},
    {"render", Kind::Table},
    {"render.font", Kind::String},
    {"render.ambient", Kind::Number},
    {"render.ground", Kind::Bool},
    {"render.groundHeight", Kind::Number},
    {"render.groundSize", Kind::Number},
    {"render.shadowStrength", Kind::Number},
};

// For "time.fixedStep" it looks up "time", drops those five characters with the dot, then looks up
// "fixedStep" in that table. A step that is missing or not a table gives null, so a child below a
// wrong value counts as absent. The pointer leads into the tree and is good only until that entry
// is removed.
const SettingValue* findAt(const SettingValue& root, std::string_view path) {
    const SettingValue* cur = &root;
    while (true) {
        if (cur->kind != Kind::Table) return nullptr;
        auto dot = path.find('.');
        auto it = cur->table.find(path.substr(0, dot));
        if (it == cur->table.end()) return nullptr;
        if (dot == std::string_view::npos) return &it->second;
        cur = &it->second;
        path.remove_prefix(dot + 1);
    }
}

// Removes the value at a dotted path from a table tree.
void removeAt(SettingValue& root, std::string_view path) {
    // Does not test kinds on the way down, so call it with a path that findAt has just found; a
    // missing step ends it quietly.
    SettingValue* cur = &root;
    while (true) {
        auto dot = path.find('.');
        auto it = cur->table.find(path.substr(0, dot));
        if (it == cur->table.end()) return;
        if (dot == std::string_view::npos) {
            cur->table.erase(it);
            return;
        }
        cur = &it->second;
        path.remove_prefix(dot + 1);
    }
}

// One error line per known key that does not fit; each such key is taken out
// of `values`. Returns the number of lines written.
int checkKnownKeys(SettingValue& values, const std::string& file, std::string_view suffix) {
    // The loop goes over the known keys, not over the file, so keys the table does not list pass
    // without a message. Parents come first in the table: for "time": 5 there is one line, "time"
    // is removed, and "time.fixedStep" is then simply absent.
    int problems = 0;
    for (const KnownSetting& known : kKnownSettings) {
        const SettingValue* v = findAt(values, known.path);
        if (!v) continue;
        std::string message;
        std::string field(known.path);
        if (v->kind != known.kind) {
            message = std::string("expected ") + kindName(known.kind) + ", got " + kindName(v->kind);
        } else if (known.check) {
            message = known.check(*v);
            // A check may name an element: "[2]: what".
            if (!message.empty() && message[0] == '[') {
                // "[2]: unknown layer" is cut so that the field becomes
                // "physics.ignoreLayerCollisions[2]" and the message "unknown layer". Only a
                // bracket at the very start counts; "expected [x, y, z]" stays whole.
                auto cut = message.find("]: ");
                field += message.substr(0, cut + 1);
                message = message.substr(cut + 3);
            }
        }
        if (message.empty()) continue;
        Console::error(file + ": -: " + field + ": " + message + std::string(suffix));
        // v points at the value removed here, so the message has to be finished before this.
        removeAt(values, known.path);
        ++problems;
    }
    return problems;
}

} // namespace

// Drops whatever the settings held before. These values are set directly, without passing through
// checkKnownKeys, so a changed default has to fit the table by hand.
void setDefaultSettings(Settings& settings) {
    settings.reset();
    settings.set("platform.name", SettingValue::ofString("Android"));
    settings.set("platform.applicationId", SettingValue::ofString(""));
    settings.set("time.fixedStep", SettingValue::ofNumber(0.02));
    settings.set("time.maximumDeltaTime", SettingValue::ofNumber(1.0 / 3.0));
    settings.set("time.targetFrameRate", SettingValue::ofNumber(-1));
    settings.set("time.vSyncCount", SettingValue::ofNumber(1));
    // Goes through toSetting so that the default has the same shape as a list read from a file.
    settings.set("physics.gravity", toSetting(Json::array({0.0, -9.81, 0.0})));
    settings.set("physics.ignoreLayerCollisions", toSetting(Json::array()));
    settings.set("services", SettingValue::ofTable());
}

namespace {

enum class Merge { WholeOrNothing, KeyByKey };

// Every value taken from `file` is noted as coming from it, for the lines
// the services write about it later.
void noteSources(Settings& settings, const SettingValue& values, const std::string& path,
                 const std::string& file) {
    // Sources are noted at the leaves, under their dotted path such as "physics.gravity". A list
    // counts as one leaf, and an empty table notes nothing.
    if (values.kind != Kind::Table) {
        settings.noteSource(path, file);
        return;
    }
    for (const auto& [key, value] : values.table)
        noteSources(settings, value, path.empty() ? key : path + "." + key, file);
}

// The game's own file must be sound as a whole; the local override loses only
// the keys that do not fit.
bool merge(Settings& settings, std::string_view text, const std::string& file, Merge mode) {
    // Everything is gathered in this local tree first; each early return below leaves the settings
    // as they were.
    SettingValue values;
    try {
        Json j = assets_internal::parseJson(text, file);
        // A list or a bare value at the top has no keys to merge, so it is refused in both modes.
        if (!j.is_object()) throw AssetError(file, "-", "-", "a settings file holds one JSON object");
        values = toSetting(j);
    } catch (const AssetError& e) {
        Console::error(formatAssetError(e));
        return false;
    }
    const bool keyByKey = mode == Merge::KeyByKey;
    // Must run before mergeFrom. In key-by-key mode the keys that do not fit are already gone from
    // `values` by then, so neither their value nor their source reaches the settings.
    if (checkKnownKeys(values, file, keyByKey ? "; ignored" : "") > 0 && !keyByKey) return false;
    settings.root().mergeFrom(values);
    noteSources(settings, values, "", file);
    return true;
}

} // namespace

bool mergeSettingsText(Settings& settings, std::string_view text, const std::string& file) {
    return merge(settings, text, file, Merge::WholeOrNothing);
}

bool mergeLocalSettingsText(Settings& settings, std::string_view text, const std::string& file) {
    return merge(settings, text, file, Merge::KeyByKey);
}

// False means the game's own file could not be used; the settings then hold the defaults alone.
// Trouble with the local file is written to the console but still returns true.
bool loadSettings(Settings& settings, const std::string& assetDir, const std::string& dataDir) {
    setDefaultSettings(settings);
    std::string text, why;
    if (!assets_internal::readTextFile(assetDir + "/settings.json", text, why)) {
        Console::error("settings.json: -: -: " + why);
        return false;
    }
    if (!mergeSettingsText(settings, text, "settings.json")) return false;
    // Without a data directory there is no place for an override, and loading ends here.
    if (dataDir.empty()) return true;
    // This full path also serves as the file name in messages and noted sources, which sets it
    // apart from the game's plain "settings.json".
    std::string local = dataDir + "/settings.json";
    std::error_code ec;
    // The overload with an error code reports through its result instead of throwing.
    if (!std::filesystem::exists(local, ec)) return true; // the override is optional
    if (!assets_internal::readTextFile(local, text, why)) {
        Console::error(local + ": -: -: " + why);
        return true;
    }
    mergeLocalSettingsText(settings, text, local); // a broken override is reported; the game's values stay
    return true;
}

// The fallbacks repeat the values of setDefaultSettings, so settings that were never loaded drive
// the clock the same way: 0.02 is 50 fixed steps a second. Keep the two in step.
void applyTimeSettings(const Settings& s, Clock& clock) {
    clock.setFixedDeltaTime(s.getFloat("time.fixedStep", 0.02f));
    clock.setMaximumDeltaTime(s.getFloat("time.maximumDeltaTime", 1.0f / 3.0f));
    clock.setTargetFrameRate(s.getInt("time.targetFrameRate", -1));
    clock.setVSyncCount(s.getInt("time.vSyncCount", 1));
}

// The same from the process-wide settings, which must be loaded before this for the files to have
// an effect.
void applyTimeSettings(Clock& clock) {
    applyTimeSettings(Settings::global(), clock);
}

} // namespace platform
