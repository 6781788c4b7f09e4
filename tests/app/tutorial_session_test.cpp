// The tutorial on the shipped scene, through the executable: a barracks built
// before its step began is counted as soon as that step begins.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game_process.h"

namespace {

TEST(TutorialSession, ABarracksBuiltAtTheFoodStepCompletesItsOwnStepAsItBegins) {
    auto dir = std::filesystem::temp_directory_path() / ("clanwood_tutorial_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    const std::string data = (dir / "data").string();
    ASSERT_EQ(
        test_support::runGame(test_support::gameSceneArgs(data, {"--headless", "--frames", "0"})).exitCode,
        0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "data" / "store.db").string().c_str(), &db), SQLITE_OK);
    // The food step, the barracks (cost index 5) already paid, and more than 150 food.
    const char* rows =
        "INSERT OR REPLACE INTO entries VALUES('TUT_STATE', 'int', 4);"
        "INSERT OR REPLACE INTO entries VALUES('REMAINING_WOODCOST_OF_BUILDING_5', 'float', 0.0);"
        "INSERT OR REPLACE INTO entries VALUES('FOOD', 'float', 151.0);";
    ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto run = test_support::runGame(
        test_support::gameSceneArgs(data, {"--headless", "--frames", "30", "--dump-store"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Step 5 (food) and step 6 (the barracks) done: the game waits for three troops.
    EXPECT_NE(run.out.find("TUT_STATE\tint\t6"), std::string::npos) << run.out;
    std::filesystem::remove_all(dir);
}

} // namespace
