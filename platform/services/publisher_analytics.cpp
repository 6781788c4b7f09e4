/*
 * Formats game start, level complete and level fail reports and sends each to two places, the
 * service event log and the console. The level reports build their detail text from the level, the
 * attempt and those optional values that are present, then hand it to one shared function that
 * writes both outputs. Nothing is kept between calls.
 */
#include "platform/services/publisher_analytics.h"

#include "platform/core/console.h"
#include "platform/services/service_event_log.h"

namespace platform {

namespace {

constexpr std::string_view kService = "publisherAnalytics";

// "level=L, attempt=A" followed by ", name=value" for each optional detail given.
class DetailText {
public:
    // Level and attempt are required, so they open the text; this is why add can put a comma
    // before each value without checking for a first one. Level 2, attempt 1 and a score of 50
    // give "level=2, attempt=1, score=50".
    DetailText(int level, int attempt)
        : text_("level=" + std::to_string(level) + ", attempt=" + std::to_string(attempt)) {}
    void add(const char* name, const std::optional<int>& value) {
        if (value) text_ += std::string(", ") + name + "=" + std::to_string(*value);
    }
    void add(const char* name, const std::optional<std::string>& value) {
        // An absent value leaves no trace, while a present but empty string still adds its name
        // and "=".
        if (value) text_ += std::string(", ") + name + "=" + *value;
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

void report(std::string_view name, const std::string& detail) {
    ServiceEventLog::append(kService, name, detail);
    std::string line = "publisher analytics: " + std::string(name);
    // Without a detail the line ends at the name, with no trailing space.
    if (!detail.empty()) line += " " + detail;
    Console::info(line);
}

} // namespace

void PublisherAnalytics::gameStarted() {
    report("gameStart", "");
}

void PublisherAnalytics::levelCompleted(int level, int attempt, const LevelCompleteDetails& d) {
    // The order of the add calls is the order of the values in the logged text.
    DetailText text(level, attempt);
    text.add("score", d.score);
    text.add("reward", d.reward);
    text.add("levelCollection1", d.levelCollection1);
    text.add("levelCollection2", d.levelCollection2);
    text.add("missionType", d.missionType);
    text.add("missionName", d.missionName);
    text.add("additionalData", d.additionalData);
    report("levelComplete", text.text());
}

void PublisherAnalytics::levelFailed(int level, int attempt, const LevelFailDetails& d) {
    DetailText text(level, attempt);
    text.add("score", d.score);
    text.add("levelCollection1", d.levelCollection1);
    text.add("levelCollection2", d.levelCollection2);
    text.add("missionType", d.missionType);
    text.add("missionName", d.missionName);
    text.add("additionalData", d.additionalData);
    report("levelFail", text.text());
}

} // namespace platform
