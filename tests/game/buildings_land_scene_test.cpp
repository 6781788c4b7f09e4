// The plots and worker stations of the real game scene: how they load, the
// scene check over landindex, and both stations working once their plots are open.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/buildings/farmspawndetector.h"
#include "game/buildings/landpiece.h"
#include "game/buildings/treespawndetector.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "game/progression/analytics.h"
#include "platform/animation/animator.h"
#include "platform/assets/scene_checks.h"
#include "platform/core/console.h"
#include "platform/core/format.h"
#include "platform/services/service_event_log.h"
#include "platform/ui/graphic.h"
#include "tests/game/game_run.h"
#include "tests/support/fresh_process.h"

using namespace platform;
using namespace game;
using game::testing::freshDataDir;
using game::testing::GameRun;

namespace {

// Runs the land plots and worker stations inside the real game scene, where the other land tests
// build theirs in code. Tests that need plots already open first write the store in a short
// seeding run, then load a second run from the same directory. The rest load a fresh directory and
// look at the scene as it stands, or damage it and run the scene check. The service event log is
// closed before and after each test, so none begins with a log left open by another.
class LandSceneTest : public test_support::ProcessTest {
protected:
    void SetUp() override { ServiceEventLog::close(); }
    void TearDown() override { ServiceEventLog::close(); }
};

TEST_F(LandSceneTest, SixPlotsLoadLockedWithTheirPricesAndNoSceneWarning) {
    GameRun run(freshDataDir("land_scene_load"));
    ASSERT_TRUE(run.load());
    run.frames(2);
    EXPECT_TRUE(Console::capturedTexts(LogLevel::Warning).empty())
        << ::testing::PrintToString(Console::capturedTexts(LogLevel::Warning));
    std::vector<LandPiece*> plots = run.world().findComponents<LandPiece>(true);
    ASSERT_EQ(plots.size(), 6u);
    std::set<int> indices;
    // Starting from 0 also requires the first plot to have a price above zero. The comparison
    // follows the order in which the scene search returns the plots, so a reordering can fail it
    // even when the prices are unchanged.
    float previous = 0;
    for (LandPiece* p : plots) {
        SCOPED_TRACE(p->object().name());
        indices.insert(p->landindex);
        EXPECT_FALSE(p->unlocked);
        EXPECT_GT(p->costofUnlock, previous) << "each plot costs more than the one before";
        previous = p->costofUnlock;
        ASSERT_TRUE(p->unlockremaining);
        EXPECT_EQ(p->unlockremaining->text, formatFloat(p->costofUnlock));
        ASSERT_EQ(p->tobeenabled.size(), 1u);
        EXPECT_FALSE(p->tobeenabled[0]->activeSelf());
    }
    // A set drops duplicates, so six plots sharing any landindex would leave fewer than six
    // entries.
    EXPECT_EQ(indices.size(), 6u);
    for (const char* blocker : {"Lands/LandBlocker1", "Lands/LandBlocker2", "Lands/LandBlocker3"})
        EXPECT_NE(run.world().find(blocker), nullptr) << blocker;
    EXPECT_NE(Analytics::instance.get(), nullptr);
}

TEST_F(LandSceneTest, PlotsSharingALandindexAreNamedInAWarning) {
    GameRun run(freshDataDir("land_scene_check"));
    ASSERT_TRUE(run.load());
    // Land4 now collides with Land2, which holds 2, and the next line takes the price label from
    // Land5. These are two separate faults, matching the count of 2 and the two warnings expected
    // below.
    run.world().find("Lands/Land4")->getComponent<LandPiece>()->landindex = 2;
    run.world().find("Lands/Land5")->getComponent<LandPiece>()->unlockremaining = nullptr;
    // Drops whatever loading printed, so the exact list below holds only what the scene check
    // says.
    Console::clearCaptured();
    EXPECT_EQ(SceneChecks::run(run.world().roots()), 2);
    EXPECT_EQ(
        Console::capturedTexts(LogLevel::Warning),
        (std::vector<std::string>{
            "scene check every land plot has its own landindex and a price label: unlockremaining (the "
            "price label) is not set: Lands/Land5",
            "scene check every land plot has its own landindex and a price label: landindex 2 is shared: "
            "Lands/Land2, Lands/Land4"}));
}

TEST_F(LandSceneTest, BothStationsGatherAndTheWoodWorkerYieldsItsTreeToThePlayer) {
    std::string dir = freshDataDir("land_scene_workers");
    {
        GameRun seed(dir);
        // A stored rest of 0 makes a plot open as it loads, so no gold has to be paid to reach the
        // stations.
        seed.store().setFloat("REMAINING_COST_OF_LAND_1", 0);
        seed.store().setFloat("REMAINING_COST_OF_LAND_2", 0);
        seed.store().setInt("TUT_STATE", 5); // the tutorial has shown both plots
    }
    GameRun run(dir);
    ASSERT_TRUE(run.load());
    run.frames(2);
    auto* wood = run.world().findComponent<TreeSpawnDetector>();
    auto* farm = run.world().findComponent<FarmSpawnDetector>();
    ASSERT_NE(wood, nullptr);
    ASSERT_NE(farm, nullptr);
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();

    // Both workers walk to their places (about 3.2 and 3 units) and chop: 1 wood, 1 food a chop.
    run.frames(60 * 12);
    ASSERT_TRUE(wood->resource);
    ASSERT_TRUE(farm->resource);
    EXPECT_EQ(wood->simpleanim->currentStateName(), "Chop");
    EXPECT_EQ(farm->simpleanim->currentStateName(), "Chop");
    EXPECT_NEAR(distance(wood->simpletroop->transform().position(), wood->cutpos->transform().position()), 0,
                0.0317f);
    // A lower bound is used because the walk takes up part of the 720 frames; an exact count would
    // depend on walking and chopping times.
    EXPECT_GE(player->woodpool(), 5);
    EXPECT_GE(player->foodpool(), 5);

    // The player walks into the station's tree: the worker turns back and rests.
    ResourcePoint* tree = wood->resource.get();
    // The player is placed one unit beside the tree, not on it, and the harvest check two frames
    // later confirms that this is close enough to count.
    player->transform().setPosition(tree->transform().position() + Vec3(0, 0, 1));
    run.frames(2);
    ASSERT_TRUE(player->isharvested(tree));
    EXPECT_FALSE(wood->simpleanim->getBool("chop"));
    EXPECT_EQ(wood->simpleanim->currentStateName(), "Walk");
    // Only two frames after the player arrived the worker was still in Walk; these 240 frames give
    // it time to reach the resting place and fall back to Idle.
    run.frames(60 * 4);
    EXPECT_NEAR(distance(wood->simpletroop->transform().position(), wood->restpos->transform().position()), 0,
                0.0317f);
    EXPECT_EQ(wood->simpleanim->currentStateName(), "Idle");
    EXPECT_EQ(farm->simpleanim->currentStateName(), "Chop") << "the food worker goes on";
}

} // namespace

TEST_F(LandSceneTest, TheFoodStationWorksItsThreePlacesInTurn) {
    std::string dir = freshDataDir("land_scene_farm_places");
    {
        GameRun seed(dir);
        // Only plot 2 is opened here, as the food station is the only one this test follows.
        seed.store().setFloat("REMAINING_COST_OF_LAND_2", 0);
        seed.store().setInt("TUT_STATE", 5);
    }
    GameRun run(dir);
    ASSERT_TRUE(run.load());
    run.frames(2);
    auto* farm = run.world().findComponent<FarmSpawnDetector>();
    ASSERT_NE(farm, nullptr);
    ASSERT_EQ(farm->cutpos.size(), 3u);

    // Each place's bush is used up in turn; the detector then stands on the next place.
    std::vector<int> visited{farm->positionindex};
    std::set<int> harvested; // the bushes' x, rounded: one per place
    run.runUntil(
        [&] {
            // The reference may be empty when the condition runs, so it is tested before the
            // position is read.
            if (ResourcePoint* r = farm->resource.get())
                harvested.insert(int(std::lround(r->transform().position().x)));
            // An index is added only when it differs from the last one, so many frames spent at
            // one place give one entry. The fourth entry is the return to the first place, which
            // ends the wait.
            if (farm->positionindex != visited.back()) visited.push_back(farm->positionindex);
            return visited.size() >= 4;
        },
        60 * 300);
    // The result of the wait is not looked at: if the 18000 frames run out first, the list is too
    // short and this comparison fails.
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(harvested.size(), 3u) << "a bush at each of the three places";
}
