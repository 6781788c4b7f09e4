// The clans of the real game scene: three clans on their own plots, each with
// its plot's index, its units and its tower, listed in the player's
// enemylands; and the scene check on a clan whose count differs from its units.
#include <gtest/gtest.h>

#include <map>

#include "game/combat/enemycontroller.h"
#include "game/combat/enemymanager.h"
#include "game/combat/enemytower.h"
#include "game/player/playermovectrl.h"
#include "platform/assets/scene_checks.h"
#include "platform/core/console.h"
#include "tests/game/game_run.h"
#include "tests/support/fresh_process.h"

using namespace platform;
using namespace game;
using game::testing::freshDataDir;
using game::testing::GameRun;

namespace {

class ClanSceneTest : public test_support::ProcessTest {
protected:
};

TEST_F(ClanSceneTest, ThreeClansHoldTheirPlotsWithTheirIndicesUnitsAndTowers) {
    const std::string dir = freshDataDir("clan_scene_load");
    {
        // The inner scope ends this first run before the second opens the same directory, so the
        // values written here are what the loaded scene starts from. The scene is not loaded in
        // this run.
        GameRun seed(dir);
        // A remaining cost of 0 marks a plot as paid for; 4, 5 and 6 are the plots the three clans
        // stand on.
        for (int plot : {4, 5, 6}) seed.store().setFloat("REMAINING_COST_OF_LAND_" + std::to_string(plot), 0);
        seed.store().setInt("TUT_STATE", 8); // the plots beyond the tutorial's are shown once it is done
    }
    GameRun run(dir);
    ASSERT_TRUE(run.load());
    run.frames(2);
    EXPECT_TRUE(Console::capturedTexts(LogLevel::Warning).empty())
        << ::testing::PrintToString(Console::capturedTexts(LogLevel::Warning));
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    ASSERT_NE(player, nullptr);
    struct Expected {
        int index, units, tower; // tower 0: none
    };
    // Keyed by the clan object's name, so the test does not depend on the order of enemylands. The
    // size check before the loop and the lookup inside it together reject a missing or an unknown
    // clan.
    const std::map<std::string, Expected> expected{
        {"TutorialClan", {4, 3, 0}}, {"HillClan", {5, 5, 3}}, {"RidgeClan", {6, 7, 5}}};
    ASSERT_EQ(player->enemylands.size(), 3u);
    for (auto& land : player->enemylands) {
        ASSERT_TRUE(land);
        EnemyManager& clan = *land;
        SCOPED_TRACE(clan.object().name());
        ASSERT_TRUE(expected.count(clan.object().name()));
        const Expected& e = expected.at(clan.object().name());
        EXPECT_EQ(clan.enemylandindex, e.index);
        EXPECT_EQ(int(clan.enemytroops.size()), e.units);
        // The count is typed into the scene by hand, apart from the units placed there, so the two
        // are compared with the same expected number.
        EXPECT_EQ(clan.thisnumbershouldbequaltoinitialenemycount, e.units);
        EXPECT_EQ(bool(clan.enemytowers), e.tower > 0);
        if (clan.enemytowers) {
            EXPECT_EQ(clan.enemytowers->health(), e.tower);
        }
        ASSERT_EQ(clan.tobedisabled.size(), 1u);
        ASSERT_EQ(clan.tobeenabled.size(), 1u);
        // While a clan stands, its tobedisabled object is shown and its tobeenabled object is
        // hidden; beating the clan is what swaps them.
        EXPECT_TRUE(clan.tobedisabled[0]->activeSelf());
        EXPECT_FALSE(clan.tobeenabled[0]->activeSelf());
        for (auto& unit : clan.enemytroops) EXPECT_EQ(unit->enemyparent.get(), &clan);
    }
}

TEST_F(ClanSceneTest, AClanWithFewerUnitsThanItsCountIsNamedInAWarning) {
    GameRun run(freshDataDir("clan_scene_check"));
    ASSERT_TRUE(run.load());
    auto* hill = run.world().find("Lands/Land5/Content/HillClan")->getComponent<EnemyManager>();
    // HillClan has five units, so 6 makes the count wrong by one. It is changed after loading,
    // which is why the checks are run again by hand below.
    hill->thisnumbershouldbequaltoinitialenemycount = 6;
    // Dropping what loading captured lets the comparison demand exactly one warning, so a second
    // complaint from another check would fail the test too.
    Console::clearCaptured();
    SceneChecks::run(run.world().roots());
    EXPECT_EQ(
        Console::capturedTexts(LogLevel::Warning),
        (std::vector<std::string>{"scene check every clan starts with the units placed below it: "
                                  "thisnumbershouldbequaltoinitialenemycount is 6 but 5 units are placed "
                                  "below the clan: Lands/Land5/Content/HillClan"}));
}

TEST_F(ClanSceneTest, AResourcePointInACampOutsideItsLootIsNamedInAWarning) {
    GameRun run(freshDataDir("clan_scene_camp"));
    ASSERT_TRUE(run.load());
    Object* camp = run.world().find("Lands/Land6/Content/RidgeClan");
    Object* tree = run.world().find("PineTree2");
    ASSERT_TRUE(camp && tree);
    // Six units from the clan's centre is still within its camp. The tree keeps its place in the
    // hierarchy, so it is near the clan but not below its tobeenabled, which is the case the check
    // looks for.
    tree->transform().setPosition(camp->transform().position() + Vec3(6, 0, 0));
    Console::clearCaptured();
    SceneChecks::run(run.world().roots());
    // The text names the clan by its full path and then the offending point, so both can be found
    // in the scene from the warning alone.
    EXPECT_EQ(
        Console::capturedTexts(LogLevel::Warning),
        (std::vector<std::string>{"scene check a clan's camp holds nothing to harvest until the clan is "
                                  "beaten: a resource point in the camp is not below the clan's "
                                  "tobeenabled: Lands/Land6/Content/RidgeClan, PineTree2"}));
}

} // namespace
