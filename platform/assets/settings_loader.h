#pragma once
// Settings files: assets/settings.json, then <data dir>/settings.json, which
// wins key by key. The keys are listed in docs/assets.md.
#include <string>
#include <string_view>

namespace platform {

class Clock;
class Settings;

// Resets `settings` to the built-in defaults, merges assets/settings.json,
// then the local override file if it exists. A bad game file is one error
// line and false; a bad override is one error line and is not merged (the
// game's own values stay, and the load still succeeds).
bool loadSettings(Settings& settings, const std::string& assetDir, const std::string& dataDir);
// Checks and merges one settings text over `settings`. `file` names it in error lines.
// Any fault is an error line and false, and nothing is merged.
bool mergeSettingsText(Settings& settings, std::string_view text, const std::string& file);
// The same for a local override: a key that does not fit is an error line and
// is skipped, the rest is merged. False (nothing merged) when it is no JSON object.
bool mergeLocalSettingsText(Settings& settings, std::string_view text, const std::string& file);
// The built-in defaults, for keys no file sets.
void setDefaultSettings(Settings& settings);
// time.fixedStep, time.maximumDeltaTime, time.targetFrameRate, time.vSyncCount.
void applyTimeSettings(const Settings& settings, Clock& clock);
void applyTimeSettings(Clock& clock);

} // namespace platform
