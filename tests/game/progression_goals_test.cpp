// What the goal line names after the tutorial, where an edge arrow goes, and
// which moments the real game scene celebrates.
#include <gtest/gtest.h>

#include "game/buildings/landpiece.h"
#include "game/combat/enemymanager.h"
#include "game/player/playermovectrl.h"
#include "game/progression/edgearrow.h"
#include "game/progression/goalchoice.h"
#include "game/progression/goalline.h"
#include "game/progression/milestonecelebration.h"
#include "game/progression/tutorialcontroller.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "tests/game/game_run.h"

using namespace game;

namespace {

// Each row fills in the facts and states the goal that should win, so the table as a whole fixes
// the priority: a plot the gold covers, then an upgrade the wood covers, then a clan, then saving
// for a plot, then nothing. The index refers to the list as it was passed in, not to a sorted one:
// with 100 gold and plots at 150, 60 and 80, two are affordable and the cheaper sits at index 1.
TEST(GoalChoice, NamesTheNextThingToDo) {
    // A clan is its name, its soldiers left and whether its tower stands. Ridge, with one soldier
    // and no tower, also covers the singular "1 soldier left".
    const GoalFacts::Clan hill{"Hill Clan", 5, true}, ridge{"Ridge Clan", 1, false};
    // The facts are filled by position: gold, wood, plot costs, upgrades with their wood cost,
    // clans. A reordered field in GoalFacts would shift the meaning of the rows.
    struct Case {
        const char* what;
        GoalFacts facts;
        GoalKind kind;
        std::size_t index;
        std::string text;
    } cases[] = {
        {"nothing left", {}, GoalKind::None, 0, ""},
        {"the cheapest plot the gold pays for",
         {100, 0, {{150}, {60}, {80}}, {}, {hill}},
         GoalKind::BuyPlot,
         1,
         "Next: walk onto the gold pad to buy land for 60 gold"},
        {"an affordable upgrade before a clan",
         {10,
          900,
          {{150}},
          {{"better axe", 800}, {"barracks upgrade", 300}, {"better gathering tool", 1000}},
          {hill}},
         GoalKind::Upgrade,
         1,
         "Next: buy the barracks upgrade for 300 wood"},
        {"the clan with the fewest soldiers",
         {10, 100, {{150}}, {{"better axe", 800}}, {hill, ridge}},
         GoalKind::BeatClan,
         1,
         "Next: lead your troops to beat the Ridge Clan (1 soldier left)"},
        {"a clan with its tower",
         {0, 0, {}, {}, {hill}},
         GoalKind::BeatClan,
         0,
         "Next: lead your troops to beat the Hill Clan (5 soldiers and a tower left)"},
        {"saving for the cheapest plot",
         {10.5f, 0, {{150}, {99.2f}}, {}, {}},
         GoalKind::SaveForPlot,
         1,
         "Next: trade for 100 gold to buy the next land"},
    };
    // In the last row a cost of 99.2 must read as 100 gold. Rounding to the nearest number would
    // give 99, which does not pay for the plot.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Goal g = chooseGoal(c.facts);
        EXPECT_EQ(g.kind, c.kind);
        // With no goal the index points at nothing, so it is not compared; the text still has to
        // be empty.
        if (c.kind != GoalKind::None) {
            EXPECT_EQ(g.index, c.index);
        }
        EXPECT_EQ(g.text, c.text);
    }
    EXPECT_EQ(spacedWords("TutorialClan"), "Tutorial Clan");
}

// With a 100 margin on a 1000 by 2000 screen, the arrow may move 400 sideways and 900 up or down
// from the centre at (500, 1000), with y growing upward. The point (400, 4000) lies (-100, 3000)
// from the centre; scaled by 900/3000 = 0.3 that becomes (-30, 900), so the arrow stands at (470,
// 1900). Its direction is the main axis alone, here straight up. A negative depth flips the offset
// first, which sends a point seen above the centre to the bottom edge.
TEST(EdgeArrow, PointsFromTheEdgeTowardWhatIsOffScreen) {
    const platform::Vec2 screen{1000, 2000};
    struct Case {
        const char* what;
        platform::Vec2 point;
        float depth;
        bool off;
        platform::Vec2 position, direction;
    } cases[] = {
        {"on screen", {500, 900}, 10, false, {0, 0}, {0, 0}},
        {"far right", {3000, 1000}, 10, true, {900, 1000}, {1, 0}},
        {"below", {500, -500}, 10, true, {500, 100}, {0, -1}},
        {"up and a little left", {400, 4000}, 10, true, {470, 1900}, {0, 1}},
        {"behind the camera, seen ahead: mirrored", {500, 1500}, -10, true, {500, 100}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EdgePlacement at = placeOnEdge(c.point, c.depth, screen, 100);
        EXPECT_EQ(at.offScreen, c.off);
        // The zeros in the on-screen row are not expectations: without an arrow, position and
        // direction do not matter.
        if (!c.off) continue;
        EXPECT_NEAR(at.position.x, c.position.x, 0.01f);
        EXPECT_NEAR(at.position.y, c.position.y, 0.01f);
        EXPECT_EQ(at.direction, c.direction);
    }
}

// What is found open or beaten at start is no moment; each later change is
// one, and of several in one frame the largest is named.
TEST(Milestones, TheSceneCelebratesWhatChangesDuringPlay) {
    game::testing::GameRun run(game::testing::freshDataDir("milestones"));
    // The step has to be stored before load(), because the scene sets itself up from it. At step 7
    // only the tutorial clan is still to be beaten.
    TutorialController::settutorialstate(7);
    ASSERT_TRUE(run.load());
    // These frames let the watcher take in the state at start, against which the later changes are
    // measured.
    run.frames(5);
    auto* watch = run.world().findComponent<MilestoneCelebration>();
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->last(), Milestone::None);
    platform::Object* card = run.world().find("Milestones/Card");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->activeSelf());

    // Plots and clans are looked up by their path in the scene, so a renamed object there needs
    // the same change here.
    auto plot = [&](const char* path) { return run.world().find(path)->getComponent<LandPiece>(); };
    auto clan = [&](const char* path) { return run.world().find(path)->getComponent<EnemyManager>(); };
    // Only the flag is set and nothing is reported to the watcher; it has to notice the change by
    // itself on the next frame.
    plot("Lands/Land4")->unlocked = true;
    run.frames(1);
    EXPECT_EQ(watch->last(), Milestone::PlotBought);
    EXPECT_TRUE(card->activeSelf());
    EXPECT_EQ(run.world().find("Milestones/Card/Title")->getComponent<platform::Label>()->text, "NEW LAND!");

    // A beaten clan and a finished tutorial fall into the same frame here, and the tutorial's end
    // must win over ClanBeaten.
    clan("Lands/Land4/Content/TutorialClan")->vanquished = true;
    TutorialController::settutorialstate(8);
    run.frames(1);
    EXPECT_EQ(watch->last(), Milestone::TutorialDone);
    EXPECT_EQ(run.world().find("Milestones/Card/Text")->getComponent<platform::Label>()->text,
              "The Tutorial Clan is beaten and the whole land is open");

    clan("Lands/Land5/Content/HillClan")->vanquished = true;
    run.frames(1);
    EXPECT_EQ(watch->last(), Milestone::ClanBeaten);
    // Beating this clan after the other two wins the game, so GameWon is named in place of a third
    // plain ClanBeaten.
    clan("Lands/Land6/Content/RidgeClan")->vanquished = true;
    run.frames(1);
    EXPECT_EQ(watch->last(), Milestone::GameWon);
    EXPECT_GT(run.world().find("Milestones/Confetti")->transform().childCount(), 0u);

    run.frames(60 * 4); // the card and the confetti go in game time
    EXPECT_FALSE(card->activeSelf());
    EXPECT_EQ(run.world().find("Milestones/Confetti")->transform().childCount(), 0u);
}

// The last hint's beacon stands on the plot's pad until the plot is bought,
// then over the clan; the edge arrow of a hint shows only while its beacon is
// off screen.
TEST(TutorialHints, TheLastBeaconMovesFromThePadToTheClanAndEdgeArrowsFollow) {
    game::testing::GameRun run(game::testing::freshDataDir("hint_beacon"));
    // Steps count from 0 and hint objects from 1, so step 7 shows Tut8.
    TutorialController::settutorialstate(7);
    ASSERT_TRUE(run.load());
    run.frames(2);
    platform::Object* beacon = run.world().find("Tutorial/Tut8/Beacon");
    platform::Object* land = run.world().find("Lands/Land4");
    platform::Object* clan = run.world().find("Lands/Land4/Content/TutorialClan");
    ASSERT_TRUE(beacon && land && clan);
    EXPECT_EQ(beacon->transform().position(), land->transform().position());
    land->getComponent<LandPiece>()->unlocked = true;
    run.frames(1);
    EXPECT_EQ(beacon->transform().position(), clan->transform().position());

    // A hint's arrow shows, at the screen's edge, only while its beacon is off screen.
    TutorialController::settutorialstate(0);
    run.world().find("Tutorial/Tut8")->setActive(false);
    // The beacon and the arrow both sit below Tut1, so that hint must be active for either to
    // show.
    run.world().find("Tutorial/Tut1")->setActive(true);
    platform::Object* first = run.world().find("Tutorial/Tut1/Beacon");
    platform::Object* arrow = run.world().find("Tutorial/Tut1/Line/EdgeArrow");
    // The player's own position serves as the place that is in view.
    const platform::Vec3 onScreen = PLayerMoveCtrl::instance->transform().position();
    // The two far places leave the view along different axes, z and x, so the arrow is tried in
    // more than one direction.
    for (auto [where, shown] : {std::pair{onScreen, false}, std::pair{platform::Vec3(0, 0, -300), true},
                                std::pair{platform::Vec3(400, 0, 0), true}}) {
        first->transform().setPosition(where);
        run.frames(1);
        EXPECT_EQ(arrow->getComponent<EdgeArrow>()->shown(), shown) << where.x << " " << where.z;
        // The arrow is hidden through its image, so the image must agree with what shown()
        // reports.
        EXPECT_EQ(arrow->getComponent<platform::Image>()->enabled(), shown);
    }
}

// In the real scene the line is silent during the tutorial and afterwards
// names the cheapest plot, with its beacon on the pad.
TEST(GoalLine, AfterTheTutorialNamesTheCheapestPlotAndStandsOnIt) {
    game::testing::GameRun run(game::testing::freshDataDir("goal_line"));
    TutorialController::settutorialstate(7);
    ASSERT_TRUE(run.load());
    run.frames(2);
    platform::Object* banner = run.world().find("GoalLine/Line/Banner");
    platform::Object* beacon = run.world().find("GoalLine/GoalBeacon");
    ASSERT_TRUE(banner && beacon);
    auto* line = run.world().findComponent<GoalLine>();
    // Calling refresh() directly works the line out at once, so no frames are needed between a
    // change and its check.
    line->refresh();
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_FALSE(beacon->activeSelf());

    TutorialController::settutorialstate(8);
    line->refresh();
    // Saving comes last in the order of goals. Getting it here means that no plot or upgrade is
    // affordable yet and that no clan is on offer.
    EXPECT_EQ(line->goal().kind, GoalKind::SaveForPlot);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(banner->getComponentInChildren<platform::Label>()->text,
              "Next: trade for 5 gold to buy the next land");
    ASSERT_TRUE(beacon->activeSelf());
    // Land1 is the plot that costs the 5 gold named in the banner.
    EXPECT_EQ(beacon->transform().position(), run.world().find("Lands/Land1")->transform().position());
}

} // namespace
