/*
 * Reads the ad settings of one format and finds the configured slot that a unit identifier belongs
 * to. readFullScreenAdSettings starts from the defaults and lets a Reader overwrite one field at a
 * time, only with a value of the right kind and range. A missing setting keeps its default
 * silently, while a bad one also goes to the report callback. Nothing is cached here, so each call
 * sees the current settings.
 */
#include "platform/services/ad_network_settings.h"

#include "platform/core/settings.h"
#include "platform/services/service_settings.h"

namespace platform {

namespace {

constexpr const char* kRoot = "services.adMediation.";

// Joins the prefix of one format with short keys. Each typed method leaves its output untouched
// unless the value is valid, so the caller's default survives.
struct Reader {
    std::string prefix;
    // Held by reference, so a Reader must not outlive the callback it was given.
    const std::function<void(const std::string&)>& report;

    const SettingValue* find(const char* key) const { return Settings::global().find(prefix + key); }
    void bad(const char* key, const char* expected) const {
        // An empty callback is allowed; bad values then fall back to the default without a
        // message.
        if (report) report(settingLabel(prefix + key) + " must be " + expected + "; using the default");
    }
    void share(const char* key, float& out) const {
        const SettingValue* v = find(key);
        if (!v) return;
        if (v->kind == SettingValue::Kind::Number && v->number >= 0 && v->number <= 1)
            out = float(v->number);
        else
            bad(key, "a number from 0 to 1");
    }
    // loadSeconds may be 0, for an answer due at once, but adSeconds may not. The messages spell
    // out the limit as 30, so they must change together with kMaxDelaySeconds.
    void seconds(const char* key, float& out, bool zeroAllowed) const {
        const SettingValue* v = find(key);
        if (!v) return;
        // An ad that takes longer than the longest delay would stall the game.
        const bool inRange = (zeroAllowed ? v->number >= 0 : v->number > 0) && v->number <= kMaxDelaySeconds;
        if (v->kind == SettingValue::Kind::Number && inRange)
            out = float(v->number);
        else
            bad(key,
                zeroAllowed ? "a number of seconds from 0 to 30" : "a number of seconds above 0, at most 30");
    }
    void flag(const char* key, bool& out) const {
        const SettingValue* v = find(key);
        if (!v) return;
        if (v->kind == SettingValue::Kind::Bool)
            out = v->boolean;
        else
            bad(key, "true or false");
    }
    void outcomes(const char* key, std::vector<bool>& out) const {
        const SettingValue* v = find(key);
        if (!v) return;
        // Collected apart from out, so one wrong element rejects the whole list instead of leaving
        // it half read: [true, 1] keeps the default. An empty list is valid.
        std::vector<bool> read;
        bool ok = v->kind == SettingValue::Kind::List;
        if (ok)
            for (const SettingValue& e : v->list) {
                if (e.kind != SettingValue::Kind::Bool) {
                    ok = false;
                    break;
                }
                read.push_back(e.boolean);
            }
        if (ok)
            out = std::move(read);
        else
            bad(key, "a list of true (fills) and false (fails)");
    }
    void order(const char* key, bool& rewardFirst) const {
        const SettingValue* v = find(key);
        if (!v) return;
        // The text must match exactly, including case.
        if (v->kind == SettingValue::Kind::String && v->text == "rewardThenHidden")
            rewardFirst = true;
        else if (v->kind == SettingValue::Kind::String && v->text == "hiddenThenReward")
            rewardFirst = false;
        else
            bad(key, "\"rewardThenHidden\" or \"hiddenThenReward\"");
    }
};

} // namespace

FullScreenAdSettings readFullScreenAdSettings(AdFormat format,
                                              const std::function<void(const std::string&)>& report) {
    FullScreenAdSettings s;
    // Set before reading, so a missing or bad adSeconds leaves a rewarded ad at 10 s and an
    // interstitial at 5 s.
    if (format == AdFormat::Rewarded) s.adSeconds = 10;
    Reader r{std::string(kRoot) + adFormatName(format) + ".", report};
    r.share("fillRate", s.fillRate);
    r.outcomes("fillSequence", s.fillSequence);
    r.seconds("loadSeconds", s.loadSeconds, true);
    r.seconds("adSeconds", s.adSeconds, false);
    r.share("displayFailRate", s.displayFailRate);
    // For an interstitial these two keys are not looked up, so a bad value there is not reported
    // either.
    if (format == AdFormat::Rewarded) {
        r.flag("paysReward", s.paysReward);
        r.order("rewardOrder", s.rewardBeforeHidden);
    }
    return s;
}

std::string adUnitSettingPath(AdFormat format) {
    return std::string(kRoot) + "adUnits." + adFormatName(format);
}

std::string adUnitName(std::string_view adUnitId) {
    // An empty identifier skips the search and is unlisted, even if a slot is configured with
    // empty text.
    if (!adUnitId.empty())
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
            const std::string path = adUnitSettingPath(f);
            // Both platforms' identifiers are compared, whichever platform runs. If two slots hold
            // the same identifier, the first format in the list gives the name.
            for (const char* platformKey : {".androidID", ".iosID"}) {
                const SettingValue* v = Settings::global().find(path + platformKey);
                if (v && v->kind == SettingValue::Kind::String && v->text == adUnitId) return adFormatName(f);
            }
        }
    return "unlisted unit";
}

} // namespace platform
