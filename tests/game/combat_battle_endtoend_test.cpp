// Battles played through scripted input on the real game scene: troops led
// into the tutorial clan too early lose the attempt (the panel, OK, back at
// the origin, the losses kept in the store); more troops beat it and its land
// opens; a restart finds it open; beating the last clan wins the game, resets
// it and loads a fresh world that keeps the level counters.
#include <gtest/gtest.h>

#include <string>

#include "game/buildings/baracking.h"
#include "game/buildings/combatpanelctrl.h"
#include "game/combat/enemymanager.h"
#include "game/combat/troopctrl.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/core/console.h"
#include "platform/ui/graphic.h"
#include "tests/game/game_run.h"

using namespace platform;
using namespace game;
using game::testing::freshDataDir;
using game::testing::GameRun;

namespace {

constexpr int kFps = 60;

std::string script(const char* name) {
    return std::string(CLANWOOD_FIXTURE_DIR) + "/game/" + name;
}

// A built barracks with `troops` stored troops and the tutorial clan's plot bought.
void seed(KeyValueStore& store, int troops) {
    store.setFloat("REMAINING_WOODCOST_OF_BUILDING_5", 0);
    store.setFloat("REMAINING_COST_OF_LAND_4", 0);
    store.setInt("NUM_TROOPS", troops);
}

EnemyManager* clanNamed(const char* name) {
    for (auto& land : PLayerMoveCtrl::instance->enemylands)
        if (land && land->object().name() == name) return land.get();
    return nullptr;
}

class BattleEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { Console::setEchoToStderr(false); }
    void TearDown() override { Console::setEchoToStderr(true); }
};

TEST_F(BattleEndToEnd, LoseTooEarlyComeBackStrongerWinAndFindTheLandOpenAfterARestart) {
    const std::string dir = freshDataDir("battle_endtoend");
    {
        GameRun s(dir);
        seed(s.store(), 2);
        s.store().setFloat("WOOD", 125);
        s.store().setFloat("GOLD", 7);
    }
    {
        // Two troops against three units: both fall, one unit is left, the attempt is lost.
        GameRun run(dir);
        ASSERT_TRUE(run.load());
        ASSERT_TRUE(run.play(script("battle_too_early.jsonl")));
        run.frames(1);
        ASSERT_EQ(Baracking::instance->troops.size(), 2u);
        CombatPanelCTRL* panel = CombatPanelCTRL::instance.get();
        ASSERT_TRUE(run.runUntil([&] { return panel->object().activeSelf(); }, kFps * 13));
        EXPECT_EQ(panel->titletext->text, "YOU LOSE");
        // The walk north chops a little wood on the way; 60 % of what was held is taken.
        const std::string text = panel->upgradetext->text;
        ASSERT_EQ(text.rfind("YOU LOST ", 0), 0u) << text;
        const int woodTaken = std::stoi(text.substr(9));
        EXPECT_NE(text.find(" wood and 4 gold"), std::string::npos) << text;
        PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
        EXPECT_FALSE(player->controllongchar);
        EXPECT_GT(player->transform().position().z, 15);
        ASSERT_TRUE(run.runUntil([&] { return !panel->object().activeSelf(); }, kFps * 10));
        EXPECT_TRUE(player->controllongchar);
        EXPECT_EQ(player->transform().position(), vec3::zero);
        EXPECT_EQ(run.store().getInt("NUM_TROOPS_ENEMY_4", -1), 1);
        EXPECT_EQ(run.store().getInt("NUM_TROOPS", -1), 0);
        EXPECT_NEAR(float(woodTaken), run.store().getFloat("WOOD") * 1.5f, 1.0f);
        EXPECT_GE(woodTaken, 75);
        EXPECT_NEAR(run.store().getFloat("GOLD"), 2.8f, 1e-5f);
        EXPECT_EQ(run.store().getInt("ANALYTICS_ATTEMPT_NUM", -1), 2);
    }
    {
        // Back with three troops: the one unit left falls, the clan is beaten.
        GameRun run(dir);
        run.store().setInt("NUM_TROOPS", 3);
        ASSERT_TRUE(run.load());
        ASSERT_TRUE(run.play(script("battle_win.jsonl")));
        run.frames(1);
        EnemyManager* tutorial = clanNamed("TutorialClan");
        ASSERT_NE(tutorial, nullptr);
        // The losses of the first attempt are kept: one unit is left once the clan has started.
        ASSERT_TRUE(run.runUntil([&] { return tutorial->enemytroops.size() == 1u; }, 10));
        Ref<EnemyManager> clan = tutorial;
        ASSERT_TRUE(run.runUntil([&] { return clan->vanquished; }, kFps * 12));
        EXPECT_TRUE(clan->tobedisabled[0]->activeSelf()); // opens after enemyResourceUnlockTime
        ASSERT_TRUE(run.runUntil([&] { return clan->tobeenabled[0]->activeSelf(); }, kFps * 2));
        EXPECT_FALSE(clan->tobedisabled[0]->activeSelf());
        EXPECT_EQ(PLayerMoveCtrl::instance->enemylands.size(), 2u);
        EXPECT_EQ(run.store().getInt("NUM_TROOPS_ENEMY_4", -1), 0);
        EXPECT_EQ(run.store().getInt("NUM_TROOPS", -1), 2);
        EXPECT_FALSE(CombatPanelCTRL::instance->object().activeSelf());
    }
    {
        // A restart: the clan is open from the first frames and not among those to beat.
        GameRun run(dir);
        ASSERT_TRUE(run.load());
        ASSERT_TRUE(run.runUntil([&] { return PLayerMoveCtrl::instance->enemylands.size() == 2u; }, 10));
        Object* camp = run.world().find("Lands/Land4/Content/TutorialClan/Camp");
        Object* loot = run.world().find("Lands/Land4/Content/TutorialClan/Loot");
        ASSERT_TRUE(camp && loot);
        EXPECT_FALSE(camp->activeSelf());
        EXPECT_TRUE(loot->activeSelf());
    }
}

TEST_F(BattleEndToEnd, TroopsStoppedInACampFindNothingToGatherAndTheFightEnds) {
    const std::string dir = freshDataDir("battle_camp");
    {
        GameRun s(dir);
        seed(s.store(), 5);
    }
    GameRun run(dir);
    ASSERT_TRUE(run.load());
    ASSERT_TRUE(run.play(script("battle_win.jsonl")));
    run.frames(1);
    Ref<EnemyManager> clan = clanNamed("TutorialClan");
    ASSERT_TRUE(clan);
    // The walk passes the forest (troops gather there) and stops inside the camp,
    // where no troop is sent to gather until the clan falls.
    int gathering = 0;
    ASSERT_TRUE(run.runUntil(
        [&] {
            const bool incamp = PLayerMoveCtrl::instance->transform().position().z > 20;
            for (auto& t : Baracking::instance->troops)
                if (t && t->resource && incamp) ++gathering;
            return clan->vanquished;
        },
        kFps * 15));
    EXPECT_EQ(gathering, 0) << "troop steps spent gathering in the camp";
    EXPECT_GT(PLayerMoveCtrl::instance->transform().position().z, 20);
    EXPECT_EQ(run.store().getInt("NUM_TROOPS", -1), 2);
    // The loot appears with the land, and only then.
    ASSERT_TRUE(run.runUntil([&] { return clan->tobeenabled[0]->activeSelf(); }, kFps * 2));
}

TEST_F(BattleEndToEnd, BeatingTheLastClanWinsResetsAndLoadsAFreshWorld) {
    const std::string dir = freshDataDir("battle_endtoend_last");
    {
        // The other two clans beaten in earlier runs; one tutorial unit left.
        GameRun s(dir);
        seed(s.store(), 2);
        for (int plot : {5, 6}) {
            s.store().setFloat("REMAINING_COST_OF_LAND_" + std::to_string(plot), 0);
            s.store().setInt("NUM_TROOPS_ENEMY_" + std::to_string(plot), 0);
            s.store().setInt("NUM_TOWER_ENEMY_" + std::to_string(plot), 0);
        }
        s.store().setInt("NUM_TROOPS_ENEMY_4", 1);
        s.store().setFloat("WOOD", 40);
        s.store().setInt("ANALYTICS_LEVEL_NUM", 7);
        s.store().setInt("TUT_STATE", 8); // the tutorial is done: every plot is shown
    }
    GameRun run(dir);
    ASSERT_TRUE(run.load());
    ASSERT_TRUE(run.play(script("battle_win.jsonl")));
    // The two clans beaten earlier leave the clans to beat within the first frames.
    ASSERT_TRUE(run.runUntil([&] { return PLayerMoveCtrl::instance->enemylands.size() == 1u; }, 10));
    CombatPanelCTRL* panel = CombatPanelCTRL::instance.get();
    ASSERT_TRUE(run.runUntil([&] { return panel->object().activeSelf(); }, kFps * 12));
    EXPECT_EQ(panel->titletext->text, "YOU WIN");
    // The reset has run at once: everything back to the start but the level counters.
    EXPECT_FLOAT_EQ(run.store().getFloat("WOOD", -1), 0);
    EXPECT_EQ(run.store().getInt("NUM_TROOPS", -1), 0);
    EXPECT_EQ(run.store().getInt("NUM_TROOPS_ENEMY_4", -1), 3);
    EXPECT_EQ(run.store().getInt("NUM_TROOPS_ENEMY_5", -1), 5);
    EXPECT_EQ(run.store().getInt("NUM_TROOPS_ENEMY_6", -1), 7);
    EXPECT_EQ(run.store().getInt("NUM_TOWER_ENEMY_5", -1), 3);
    EXPECT_EQ(run.store().getInt("NUM_TOWER_ENEMY_6", -1), 5);
    EXPECT_EQ(run.store().getInt("ANALYTICS_LEVEL_NUM", -1), 7);
    Ref<PLayerMoveCtrl> before = PLayerMoveCtrl::instance;
    ASSERT_TRUE(run.runUntil([&] { return !before; }, kFps * 10)); // "NEXT" reloads the scene
    run.frames(2);
    ASSERT_TRUE(PLayerMoveCtrl::instance);
    EXPECT_EQ(PLayerMoveCtrl::instance->enemylands.size(), 3u);
    EXPECT_FALSE(run.world().find("Lands/Land4/Content")->activeSelf()); // the plots are locked again
    EXPECT_FALSE(CombatPanelCTRL::instance->object().activeSelf());
    EXPECT_EQ(run.store().getInt("ANALYTICS_LEVEL_NUM", -1), 7);
    EXPECT_EQ(run.store().getInt("TUT_STATE", -1), 8);
}

} // namespace
