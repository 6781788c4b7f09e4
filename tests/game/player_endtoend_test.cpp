// A first session, played as a user would through scripted input on the real
// game scene: chop past 50 wood, build the shop by standing in its site, trade,
// then start the game again on the same data directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/buildings/shoppable.h"
#include "game/player/playermovectrl.h"
#include "platform/core/console.h"
#include "platform/core/format.h"
#include "platform/ui/graphic.h"
#include "tests/game/game_run.h"

using namespace platform;
using namespace game;
using game::testing::freshDataDir;
using game::testing::GameRun;

namespace {

constexpr const char* kShopKey = "REMAINING_WOODCOST_OF_BUILDING_1";

Shoppable* shopOf(GameRun& run) {
    return run.world().findComponent<Shoppable>(true);
}

TEST(FirstSession, ChopBuildTradeAndFindItAllAfterARestart) {
    Console::setEchoToStderr(false);
    std::string dataDir = freshDataDir("first_session");
    std::vector<StoreEntry> before;
    {
        GameRun run(dataDir);
        ASSERT_TRUE(run.load());
        ASSERT_TRUE(run.play(std::string(CLANWOOD_FIXTURE_DIR) + "/game/first_session.jsonl"));
        PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
        ASSERT_NE(player, nullptr);

        // Walk to the trees and chop until the wood passes 50 (a tree, the next, a third).
        ASSERT_TRUE(run.runUntil([&] { return player->woodpool() > 50; }, 60 * 26)) << player->woodpool();
        EXPECT_FALSE(shopOf(run)->unlocked);

        // Into the shop site: the hammer comes out, and standing still pays exactly the cost.
        ASSERT_TRUE(run.runUntil([&] { return player->toolbuild->activeSelf(); }, 60 * 20));
        float atSite = player->woodpool();
        EXPECT_GT(atSite, 60);
        ASSERT_TRUE(run.runUntil([&] { return shopOf(run)->unlocked; }, 60 * 5));
        EXPECT_FLOAT_EQ(run.store().getFloat(kShopKey, -1), 0);
        EXPECT_NEAR(player->woodpool(), atSite - 50, 1e-3);
        EXPECT_FALSE(player->toolbuild->activeSelf());

        // Back into the built shop and trade everything.
        float wood = player->woodpool();
        ASSERT_TRUE(run.runUntil([&] { return player->goldpool() > 0; }, 60 * 8)) << wood;
        EXPECT_FLOAT_EQ(player->goldpool(), float(int(wood * 0.1f)));
        EXPECT_FLOAT_EQ(player->woodpool(), wood - 10 * player->goldpool());
        run.frames(120); // ten coins fly to the player and vanish
        EXPECT_EQ(run.world().find("Coin"), nullptr);
        before = run.store().entries();
    }
    {
        GameRun again(dataDir);
        ASSERT_TRUE(again.load());
        again.frames(2);
        std::vector<StoreEntry> after = again.store().entries();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].key, before[i].key);
            EXPECT_EQ(after[i].floatValue, before[i].floatValue) << after[i].key;
            EXPECT_EQ(after[i].intValue, before[i].intValue) << after[i].key;
        }
        Shoppable* shop = shopOf(again);
        ASSERT_NE(shop, nullptr);
        EXPECT_TRUE(shop->unlocked);
        EXPECT_TRUE(shop->buildparts.front()->activeSelf());
        EXPECT_FALSE(shop->tobedisabled.front()->activeSelf());
        EXPECT_EQ(PLayerMoveCtrl::instance->gold->text, formatF0(again.store().getFloat("GOLD")));
    }
    Console::setEchoToStderr(true);
}

} // namespace
