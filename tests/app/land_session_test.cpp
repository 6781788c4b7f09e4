// The real executable buys the first land plot: a scripted session earns gold
// at the shop and stands on the plot's pad; the event log then holds game
// start and level complete (1, 1). A second process finds the plot open and
// reports only its own game start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game_process.h"
#include "tests/support/service_events.h"

namespace {

using test_support::GameRun;

GameRun runGame(std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--seed", "7"});
    return test_support::runGame(args);
}

// "name detail" of every publisher analytics row, in order.
std::vector<std::string> analyticsEvents(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& row : test_support::readServiceEvents((dir / "services.db").string()))
        if (row.service == "publisherAnalytics")
            out.push_back(row.detail.empty() ? row.name : row.name + " " + row.detail);
    return out;
}

TEST(LandSession, TheFirstPlotIsBoughtReportedOnceAndOpenAfterARestart) {
    auto dir = std::filesystem::temp_directory_path() / "clanwood_land_session_test";
    std::filesystem::remove_all(dir);
    GameRun first = runGame(test_support::gameSceneArgs(
        dir.string(), {"--input", std::string(CLANWOOD_FIXTURE_DIR) + "/game/first_plot.jsonl", "--frames",
                       "3100", "--dump-store"}));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("REMAINING_WOODCOST_OF_BUILDING_1\tfloat\t0\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("REMAINING_COST_OF_LAND_1\tfloat\t0\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("ANALYTICS_LEVEL_NUM\tint\t2\n"), std::string::npos) << first.out;
    EXPECT_EQ(analyticsEvents(dir),
              (std::vector<std::string>{"gameStart", "levelComplete level=1, attempt=1"}));

    GameRun second =
        runGame(test_support::gameSceneArgs(dir.string(), {"--frames", "5", "--inspect", "Lands/Land1"}));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("    unlocked: true\n"), std::string::npos) << second.out;
    EXPECT_EQ(analyticsEvents(dir),
              (std::vector<std::string>{"gameStart", "levelComplete level=1, attempt=1", "gameStart"}));
}

} // namespace
