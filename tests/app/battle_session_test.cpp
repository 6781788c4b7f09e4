// The real executable loses a battle: with a built barracks, two troops and
// the tutorial clan's plot bought, a scripted walk north leads the troops into
// the clan too early; the store then keeps the clan's losses, the empty army
// and the defeat's toll, and the analytics log holds the failed attempt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game_process.h"
#include "platform/store/store.h"
#include "tests/support/service_events.h"

namespace {

TEST(BattleSession, TroopsLedInTooEarlyLoseAndTheLossesAreKept) {
    auto dir = std::filesystem::temp_directory_path() / "clanwood_battle_session_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        platform::KeyValueStore& store = platform::KeyValueStore::current();
        ASSERT_EQ(store.open((dir / "store.db").string()), platform::StoreOpenResult::Opened);
        store.setFloat("REMAINING_WOODCOST_OF_BUILDING_5", 0);
        store.setFloat("REMAINING_COST_OF_LAND_4", 0);
        store.setInt("NUM_TROOPS", 2);
        store.setFloat("GOLD", 7);
        store.close();
    }
    test_support::GameRun run =
        test_support::runGame({"--headless", "--seed", "7", "--data-dir", dir.string(), "--input",
                               std::string(CLANWOOD_FIXTURE_DIR) + "/game/battle_too_early.jsonl", "--frames",
                               "960", "--dump-store"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("NUM_TROOPS_ENEMY_4\tint\t1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("NUM_TROOPS\tint\t0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ANALYTICS_ATTEMPT_NUM\tint\t2\n"), std::string::npos) << run.out;
    std::vector<std::string> fails;
    for (const auto& row : test_support::readServiceEvents((dir / "services.db").string()))
        if (row.service == "publisherAnalytics" && row.name == "levelFail") fails.push_back(row.detail);
    EXPECT_EQ(fails, std::vector<std::string>{"level=1, attempt=1"});
}

} // namespace
