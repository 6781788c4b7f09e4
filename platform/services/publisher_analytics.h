#pragma once
// A local stand-in for the publisher's analytics kit: game start, level
// complete and level fail reports. Each report becomes one row of the service
// event log (service "publisherAnalytics", names "gameStart", "levelComplete",
// "levelFail") with its values in the detail ("level=2, attempt=1", then any
// optional detail that is present), and one console information line. Nothing
// is read back; the kit needs no initialisation call of its own.
#include <optional>
#include <string>

namespace platform {

// The optional details of a level complete report; every one may be absent.
struct LevelCompleteDetails {
    std::optional<int> score;
    std::optional<int> reward;
    std::optional<std::string> levelCollection1, levelCollection2;
    std::optional<std::string> missionType, missionName;
    std::optional<std::string> additionalData;
};

// The optional details of a level fail report (a failed level earns no reward).
struct LevelFailDetails {
    std::optional<int> score;
    std::optional<std::string> levelCollection1, levelCollection2;
    std::optional<std::string> missionType, missionName;
    std::optional<std::string> additionalData;
};

class PublisherAnalytics {
public:
    static void gameStarted();
    static void levelCompleted(int level, int attempt, const LevelCompleteDetails& details = {});
    static void levelFailed(int level, int attempt, const LevelFailDetails& details = {});
};

} // namespace platform
