// The real executable, two processes on one data directory: the first plays a
// scripted first session (chop, build the shop, trade), the second finds the
// store and the built shop as the first left them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

using test_support::GameRun;

GameRun runGame(std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--seed", "7"});
    return test_support::runGame(args);
}

// "key<TAB>kind<TAB>value" lines of --dump-store.
std::map<std::string, std::string> storeValues(const std::string& dump) {
    std::map<std::string, std::string> values;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        auto a = line.find('\t'), b = line.rfind('\t');
        if (a != std::string::npos && b != a) values[line.substr(0, a)] = line.substr(b + 1);
    }
    return values;
}

TEST(Session, ScriptedFirstSessionSurvivesARestartOfTheProcess) {
    auto dir = std::filesystem::temp_directory_path() / "clanwood_session_test";
    std::filesystem::remove_all(dir);
    GameRun first = runGame(test_support::gameSceneArgs(
        dir.string(), {"--input", std::string(CLANWOOD_FIXTURE_DIR) + "/game/first_session.jsonl", "--frames",
                       "4000", "--dump-store"}));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto played = storeValues(first.out);
    EXPECT_EQ(played["REMAINING_WOODCOST_OF_BUILDING_1"], "0"); // the shop is paid for
    ASSERT_TRUE(played.count("GOLD"));
    EXPECT_GT(std::stof(played["GOLD"]), 0.0f); // and wood was traded for gold

    GameRun second = runGame(
        test_support::gameSceneArgs(dir.string(), {"--frames", "5", "--dump-store", "--inspect", "Shop"}));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("    unlocked: true\n"), std::string::npos) << second.out;
    auto again = storeValues(second.out);
    EXPECT_EQ(again, played);
}

// The army through the real executable: the first process builds the barracks and buys
// three troops; the second finds them rebuilt and gives two up as the sawmill's workers.
TEST(Session, AnArmyBoughtInOneProcessWorksInTheNext) {
    auto dir = std::filesystem::temp_directory_path() / "clanwood_session_army";
    std::filesystem::remove_all(dir);
    GameRun first = runGame(test_support::gameSceneArgs(
        dir.string(), {"--input", std::string(CLANWOOD_FIXTURE_DIR) + "/game/army_session.jsonl", "--frames",
                       "8200", "--dump-store"}));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto bought = storeValues(first.out);
    EXPECT_EQ(bought["REMAINING_WOODCOST_OF_BUILDING_5"], "0"); // the barracks is built
    EXPECT_EQ(bought["NUM_TROOPS"], "3");
    EXPECT_EQ(bought["INIT_BONUS_TROOPS"], "3");

    GameRun second = runGame(test_support::gameSceneArgs(
        dir.string(), {"--input", std::string(CLANWOOD_FIXTURE_DIR) + "/game/army_restart.jsonl", "--frames",
                       "400", "--dump-store", "--inspect", "Army/Barracks"}));
    ASSERT_EQ(second.exitCode, 0) << second.err;
    auto after = storeValues(second.out);
    EXPECT_EQ(after["NUM_TROOPS"], "1");
    EXPECT_EQ(after["REMAINING_PEOPLECOST_OF_BUILDING_2"], "0");
    EXPECT_EQ(after["INIT_BONUS_TROOPS"], "3");
    EXPECT_NE(second.out.find("    troops: [\"Troop (troopCtrl)\"]\n"), std::string::npos) << second.out;
}

TEST(Session, BadInputScriptAndBadSceneStopTheRun) {
    auto dir = std::filesystem::temp_directory_path() / "clanwood_session_bad";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::FILE* f = std::fopen((dir / "bad.jsonl").c_str(), "w");
    std::fputs("{\"frame\": 1, \"pointer\": \"sideways\"}\n", f);
    std::fclose(f);
    f = std::fopen((dir / "bad.json").c_str(), "w");
    std::fputs("{\"objects\": [", f);
    std::fclose(f);
    const std::string data = dir.string();
    EXPECT_EQ(
        runGame({"--frames", "1", "--input", (dir / "bad.jsonl").string(), "--data-dir", data}).exitCode, 2);
    EXPECT_EQ(runGame({"--frames", "1", "--scene", (dir / "bad.json").string(), "--data-dir", data}).exitCode,
              3);
    EXPECT_EQ(runGame({"--frames", "1", "--frames", "--data-dir", data}).exitCode, 2);
}

} // namespace
