// A first army, played through scripted input on the real game scene: build
// the barracks, gather food, buy three troops, walk with them following, let
// them chop by the trees, then start again on the same data directory and
// give two of them up as the sawmill's workers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/buildings/baracking.h"
#include "game/buildings/sawmilling.h"
#include "game/combat/troopctrl.h"
#include "game/player/camcontroller.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/animation/animator.h"
#include "platform/core/console.h"
#include "platform/ui/graphic.h"
#include "tests/game/game_run.h"

using namespace platform;
using namespace game;
using game::testing::freshDataDir;
using game::testing::GameRun;

namespace {

constexpr int kFps = 60;

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST(FirstArmy, BuyWalkChopRestartAndPayWorkers) {
    Console::setEchoToStderr(false);
    std::string dataDir = freshDataDir("first_army");
    {
        GameRun run(dataDir);
        ASSERT_TRUE(run.load());
        ASSERT_TRUE(run.play(std::string(CLANWOOD_FIXTURE_DIR) + "/game/army_session.jsonl"));
        PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
        run.frames(1);
        Baracking* barracks = Baracking::instance.get();
        ASSERT_NE(barracks, nullptr);
        EXPECT_FALSE(barracks->unlocked);

        // Wood from the trees pays the barracks while the player stands in its site.
        ASSERT_TRUE(run.runUntil([&] { return barracks->unlocked; }, kFps * 60)) << player->woodpool();
        EXPECT_EQ(run.store().getFloat("REMAINING_WOODCOST_OF_BUILDING_5", -1), 0);

        // Food from the bushes; then three troops at 50, 51 and 52 food.
        ASSERT_TRUE(run.runUntil([&] { return barracks->troops.size() == 3; }, kFps * 80))
            << player->foodpool();
        EXPECT_EQ(run.store().getInt("NUM_TROOPS"), 3);
        EXPECT_EQ(run.store().getInt("INIT_BONUS_TROOPS"), 3);
        EXPECT_EQ(barracks->trooptext->text, "3");
        const float foodLeft = player->foodpool();
        EXPECT_GE(foodLeft, 0);
        std::vector<Ref<troopCtrl>> army(barracks->troops.begin(), barracks->troops.end());
        std::vector<Vec3> bought;
        for (auto& t : army) bought.push_back(t->transform().position());

        // The walk north: the troops follow the player and stay close.
        ASSERT_TRUE(run.runUntil([&] { return player->camc->shouldmove; }, kFps * 5));
        ASSERT_TRUE(run.runUntil([&] { return !player->camc->shouldmove; }, kFps * 5));
        for (std::size_t i = 0; i < army.size(); ++i) {
            ASSERT_TRUE(army[i]);
            EXPECT_GT(flatDistance(army[i]->transform().position(), bought[i]), 5) << i;
            EXPECT_LT(flatDistance(army[i]->transform().position(), player->transform().position()), 5) << i;
        }

        // By the trees everybody chops: the wood rises by the player's 5 and each troop's 1 a swing.
        run.frames(kFps);
        int playerHits = 0, troopHits = 0;
        player->OnHit.add([&] { ++playerHits; });
        for (auto& t : army)
            t->OnHit.add([&troopHits, troop = t] {
                if (troop && troop->resource) ++troopHits;
            });
        const float woodBefore = player->woodpool();
        run.frames(3 * kFps);
        for (auto& t : army) {
            ASSERT_TRUE(t->resource) << "every troop works a tree";
            EXPECT_EQ(t->anim->currentStateName(), "Chop");
        }
        EXPECT_GE(troopHits, 3);
        EXPECT_GE(playerHits, 1);
        EXPECT_FLOAT_EQ(player->woodpool() - woodBefore, 5.0f * float(playerHits) + float(troopHits));
        EXPECT_FLOAT_EQ(player->foodpool(), foodLeft);
    }
    {
        GameRun again(dataDir);
        ASSERT_TRUE(again.load());
        again.frames(2);
        Baracking* barracks = Baracking::instance.get();
        PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
        ASSERT_NE(barracks, nullptr);
        EXPECT_TRUE(barracks->unlocked);
        ASSERT_EQ(barracks->troops.size(), 3u) << "the stored army comes back";
        EXPECT_EQ(again.store().getInt("NUM_TROOPS"), 3);
        std::vector<Ref<troopCtrl>> army(barracks->troops.begin(), barracks->troops.end());
        for (auto& t : army) {
            EXPECT_NEAR(flatDistance(t->transform().position(), player->transform().position()), 1, 0.3f);
            EXPECT_EQ(t->player.get(), player);
        }

        // The sawmill's site takes its two workers, the oldest first.
        ASSERT_TRUE(again.play(std::string(CLANWOOD_FIXTURE_DIR) + "/game/army_restart.jsonl"));
        ASSERT_TRUE(again.runUntil([&] { return barracks->troops.size() == 1; }, kFps * 10));
        EXPECT_EQ(barracks->troops[0], army[2]);
        EXPECT_EQ(again.store().getInt("NUM_TROOPS"), 1);
        EXPECT_EQ(again.store().getInt("REMAINING_PEOPLECOST_OF_BUILDING_2", -1), 0);
        auto* sawmill = again.world().findComponent<Sawmilling>(true);
        ASSERT_NE(sawmill, nullptr);
        EXPECT_FALSE(sawmill->pplremaining->object().activeSelf());
        EXPECT_EQ(barracks->trooptext->text, "1");
        again.frames(2);
        EXPECT_FALSE(army[0]);
        EXPECT_FALSE(army[1]);
    }
    Console::setEchoToStderr(true);
}

} // namespace
