// The tutorial's eight steps: amount goals with their strict and inclusive
// thresholds, event goals matched by exact class and object, the world shown
// from the stored step, and the closing hint.
#include <functional>
#include <string>

#include "buildings_fixture.h"
#include "game/buildings/baracking.h"
#include "game/buildings/landpiece.h"
#include "game/buildings/shoppable.h"
#include "game/combat/enemymanager.h"
#include "game/combat/troopctrl.h"
#include "game/progression/tutorialcontroller.h"
#include "platform/core/object.h"

using namespace buildings_test;
using game::TutorialController;
using platform::Object;
using platform::Ref;

namespace {

// A shop of a class of its own: not the shop for the tutorial.
class FancyShop : public game::Shoppable {};

// Builds a small world around a real TutorialController instead of loading the game scene. A test
// stores a step, loads, changes amounts or reports events by hand, runs frames and then compares
// the step and what is shown. The pointers below are null until loadAt() sets them, and each
// further loadAt() sets them anew.
class TutorialTest : public BuildingsWorld {
protected:
    TutorialController* tutorial = nullptr;
    Ref<Object> unlockable, lockable;
    game::Shoppable* shopBuilding = nullptr;
    FancyShop* fancyShop = nullptr;
    game::Baracking* barracks = nullptr;
    game::LandPiece* firstPlot = nullptr;
    game::LandPiece* otherPlot = nullptr;
    game::EnemyManager* tutorialClan = nullptr;
    game::EnemyManager* otherClan = nullptr;

    // The instance is static and would outlive the test, so it is cleared before the base class
    // takes the world down.
    void TearDown() override {
        TutorialController::instance = nullptr;
        BuildingsWorld::TearDown();
    }

    // The controller first, so its creation runs before the rest of the scene.
    // The buildings, plots and clans sit on inactive objects: only their
    // identity matters here, the tests report their events by hand.
    void loadAt(int stored) {
        // The step is written before the load because the controller reads it as it is created. A
        // negative number writes nothing, which leaves whatever the store already holds.
        if (stored >= 0) TutorialController::settutorialstate(stored);
        load([&](platform::World& w) {
            auto* o = w.createObject("Tutorial");
            auto* scenery = w.createObject("Scenery");
            // Objects start active unless told otherwise, so the shop and the plots are hidden
            // only if the controller does it.
            auto object = [&](const char* name, bool active = true) {
                auto* x = w.createObject(name, &scenery->transform());
                x->setActive(active);
                return Ref<Object>(x);
            };
            auto* parts = w.createObject("Parts");
            parts->setActive(false);
            auto part = [&](const char* name) { return w.createObject(name, &parts->transform()); };
            tutorial = o->addComponent<TutorialController>();
            // The order matters: entry k becomes the hint for step k, so tut1 belongs to step 0
            // and tut8 to step 7.
            Ref<Object>* hints[] = {&tutorial->tut1, &tutorial->tut2, &tutorial->tut3, &tutorial->tut4,
                                    &tutorial->tut5, &tutorial->tut6, &tutorial->tut7, &tutorial->tut8};
            for (int k = 0; k < 8; ++k) *hints[k] = object(("tut" + std::to_string(k + 1)).c_str());
            tutorial->tutfin = object("tutfin", false);
            tutorial->shop = object("shop");
            tutorial->firstland = object("firstland");
            tutorial->secondland = object("secondland");
            tutorial->thirdland = object("thirdland");
            tutorial->firstlandblocker = object("firstlandblocker");
            tutorial->secondlandblocker = object("secondlandblocker");
            tutorial->thirdlandblocker = object("thirdlandblocker");
            unlockable = object("unlockable", false);
            lockable = object("lockable");
            tutorial->restunlockables = {unlockable};
            tutorial->restlockables = {lockable};
            // The plot component sits on the very object that firstland refers to, so the plot to
            // be bought is also the one that step 2 reveals.
            firstPlot = tutorial->firstland->addComponent<game::LandPiece>();
            firstPlot->costofUnlock = 100; // still locked, so it reports nothing at start-up
            firstPlot->landindex = 1;
            otherPlot = part("OtherPlot")->addComponent<game::LandPiece>();
            otherPlot->landindex = 2;
            shopBuilding = part("Shop")->addComponent<game::Shoppable>();
            fancyShop = part("FancyShop")->addComponent<FancyShop>();
            barracks = part("Barracks")->addComponent<game::Baracking>();
            tutorialClan = part("TutorialClan")->addComponent<game::EnemyManager>();
            otherClan = part("OtherClan")->addComponent<game::EnemyManager>();
            // This is the one clan whose defeat ends step 7; otherClan exists to show that another
            // does not.
            tutorial->tutenenmy = tutorialClan;
        });
    }

    int state() const { return TutorialController::tutorialstate(); }
    bool shown(const Ref<Object>& o) const { return o && o->activeInHierarchy(); }
    void frames(int n) {
        // A fixed 1/60 of a second per frame lets the tests turn seconds into frame counts.
        for (int i = 0; i < n; ++i) world->runFrame(1.0f / 60);
    }
    // Registers the barracks as the current one and adds n troops to its list. Without a
    // registered barracks there is nothing to count, which is the "no barracks" case at step 6. A
    // second call in the same world adds to the first.
    void giveTroops(int n) {
        game::Baracking::instance = barracks;
        for (int i = 0; i < n; ++i)
            barracks->troops.push_back(world->createObject("Troop")->addComponent<game::troopCtrl>());
    }
};

// Each case starts in a fresh world at one step, does one thing and names the step that must
// follow. The pairs around a threshold show which kind it is: 50 wood is not enough and 51 is,
// while exactly 4 gold already suffices.
TEST_F(TutorialTest, EachStepAdvancesOnlyOnItsOwnGoal) {
    struct Case {
        const char* what;
        int from;
        std::function<void()> act;
        int to;
    };
    // The actions capture this and read the members only when they run. The table is built before
    // the first loadAt(), when those pointers are still null.
    const Case cases[] = {
        {"50 wood", 0, [this] { setWood(50); }, 0},
        {"51 wood", 0, [this] { setWood(51); }, 1},
        {"barracks built at step 1", 1, [this] { tutorial->buildingunlock(barracks); }, 1},
        {"a shop of a derived class", 1, [this] { tutorial->buildingunlock(fancyShop); }, 1},
        {"shop built at step 1", 1, [this] { tutorial->buildingunlock(shopBuilding); }, 2},
        {"3.9 gold", 2, [this] { store().setFloat("GOLD", 3.9f); }, 2},
        {"exactly 4 gold", 2, [this] { store().setFloat("GOLD", 4); }, 3},
        {"another plot at step 3", 3, [this] { tutorial->landunlock(otherPlot); }, 3},
        {"the first plot at step 3", 3, [this] { tutorial->landunlock(firstPlot); }, 4},
        {"the first plot at step 2", 2, [this] { tutorial->landunlock(firstPlot); }, 2},
        {"exactly 150 food", 4, [this] { store().setFloat("FOOD", 150); }, 4},
        {"151 food", 4, [this] { store().setFloat("FOOD", 151); }, 5},
        {"shop built at step 5", 5, [this] { tutorial->buildingunlock(shopBuilding); }, 5},
        {"barracks built at step 5", 5, [this] { tutorial->buildingunlock(barracks); }, 6},
        {"no barracks at step 6", 6, [] {}, 6},
        {"2 troops", 6, [this] { giveTroops(2); }, 6},
        {"3 troops", 6, [this] { giveTroops(3); }, 7},
        {"another clan at step 7", 7, [this] { tutorial->enemyunlock(otherClan); }, 7},
        {"the tutorial clan at step 6", 6, [this] { tutorial->enemyunlock(tutorialClan); }, 6},
        {"the tutorial clan at step 7", 7, [this] { tutorial->enemyunlock(tutorialClan); }, 8},
        {"every amount at once from step 0", 0,
         [this] {
             // All three amounts are far above their goals, yet the tutorial moves only from 0 to
             // 1: step 1 waits for the shop, and gold and food are not looked at before their own
             // steps.
             setWood(500);
             store().setFloat("GOLD", 500);
             store().setFloat("FOOD", 500);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wood, gold or food left from the last case would complete a step by themselves, so the
        // store is emptied before the new step is written.
        store().removeAll();
        // The barracks of the last case must not stay registered, or its troops could count at
        // step 6.
        game::Baracking::instance = nullptr;
        loadAt(c.from);
        c.act();
        // More than one frame is run, so a step that wrongly advances twice is caught too.
        frames(3);
        EXPECT_EQ(state(), c.to);
        // When the tutorial ends at 8, no step in this loop matches, so all eight hints must be
        // hidden.
        for (int step = 0; step < 8; ++step) EXPECT_EQ(shown(tutorial->hint(step)), step == c.to) << step;
    }
    game::Baracking::instance = nullptr;
}

// Here a later goal is reached first, and must count as soon as its step begins. With the shop
// built during step 0, 51 wood leads to step 1, which finds the shop already there and passes on
// to 2.
TEST_F(TutorialTest, AStepWhoseGoalIsAlreadyMetCompletesAsItBegins) {
    struct Case {
        const char* what;
        int from;
        std::function<void()> early; // the next step's goal, reached first
        std::function<void()> act;   // then this step's own goal
        int to;
    };
    // Does by hand what a finished building does: it sets the flag and then reports. The report
    // comes at the wrong step and is ignored, so the flag is what the later step has to go by.
    auto build = [](game::Buildable* b) {
        b->unlocked = true;
        if (TutorialController::instance) TutorialController::instance->buildingunlock(b);
    };
    // The plot and clan rows set only the flag and report nothing. The derived shop stops at step
    // 1, since the exact class matters here as well.
    const Case cases[] = {
        {"the shop built during step 0", 0, [&] { build(shopBuilding); }, [this] { setWood(51); }, 2},
        {"a derived shop built during step 0", 0, [&] { build(fancyShop); }, [this] { setWood(51); }, 1},
        {"the first plot bought during step 2", 2, [this] { firstPlot->unlocked = true; },
         [this] { store().setFloat("GOLD", 4); }, 4},
        {"the barracks built during step 4", 4, [&] { build(barracks); },
         [this] { store().setFloat("FOOD", 151); }, 6},
        {"the tutorial clan beaten during step 6", 6, [this] { tutorialClan->vanquished = true; },
         [this] { giveTroops(3); }, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().removeAll();
        game::Baracking::instance = nullptr;
        loadAt(c.from);
        c.early();
        frames(2);
        // Reaching the later goal early must not skip the current step.
        EXPECT_EQ(state(), c.from);
        c.act();
        frames(2);
        EXPECT_EQ(state(), c.to);
        for (int step = 0; step < 8; ++step) EXPECT_EQ(shown(tutorial->hint(step)), step == c.to) << step;
    }
    game::Baracking::instance = nullptr;
}

// Walks through the amount and troop goals in one world without loading it again, so what appears
// is revealed by the step itself and not by the set-up at creation.
TEST_F(TutorialTest, ReachingAGoalRevealsWhatTheNextOneNeeds) {
    // The store has no step yet, so the tutorial begins at step 0.
    loadAt(-1);
    setWood(51);
    frames(1);
    EXPECT_TRUE(shown(tutorial->shop));
    EXPECT_FALSE(shown(tutorial->firstland));

    // Writing the step jumps over the shop goal, which has no part in this check.
    TutorialController::settutorialstate(2);
    store().setFloat("GOLD", 4);
    frames(1);
    EXPECT_TRUE(shown(tutorial->firstland));
    EXPECT_FALSE(shown(tutorial->firstlandblocker));
    // Plots open one at a time: the second keeps its blocker when the first is revealed.
    EXPECT_TRUE(shown(tutorial->secondlandblocker));

    TutorialController::settutorialstate(4);
    store().setFloat("FOOD", 151);
    frames(1);
    EXPECT_TRUE(shown(tutorial->secondland));
    EXPECT_FALSE(shown(tutorial->secondlandblocker));

    TutorialController::settutorialstate(6);
    giveTroops(3);
    frames(1);
    EXPECT_TRUE(shown(tutorial->thirdland));
    EXPECT_FALSE(shown(tutorial->thirdlandblocker));
    game::Baracking::instance = nullptr;
}

// Each thing appears from the step that needs it: the shop from 1, the first plot from 3, the
// second from 5 and the third from 7. The tutorial is loaded directly at the step, so nothing is
// left from earlier ones.
TEST_F(TutorialTest, TheStoredStepDecidesTheWorldAtCreation) {
    struct Case {
        int stored; // -1: no entry in the store
        bool shop, first, second, third;
    };
    const Case cases[] = {
        {-1, false, false, false, false}, {1, true, false, false, false}, {3, true, true, false, false},
        {5, true, true, true, false},     {7, true, true, true, true},    {8, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store().removeAll();
        loadAt(c.stored);
        // A missing entry counts as step 0, the start of a new game.
        const int s = c.stored < 0 ? 0 : c.stored;
        EXPECT_EQ(shown(tutorial->shop), c.shop);
        EXPECT_EQ(shown(tutorial->firstland), c.first);
        EXPECT_EQ(shown(tutorial->secondland), c.second);
        EXPECT_EQ(shown(tutorial->thirdland), c.third);
        // A plot and its blocker must never be shown or hidden together, so the two values have to
        // differ.
        EXPECT_NE(shown(tutorial->firstlandblocker), c.first);
        EXPECT_NE(shown(tutorial->secondlandblocker), c.second);
        EXPECT_NE(shown(tutorial->thirdlandblocker), c.third);
        for (int step = 0; step < 8; ++step) EXPECT_EQ(shown(tutorial->hint(step)), step == s) << step;
        EXPECT_FALSE(shown(tutorial->tutfin));
        // The rest of the world opens from the first frame only for a finished tutorial.
        EXPECT_EQ(shown(unlockable), s >= 8);
        EXPECT_EQ(shown(lockable), s < 8);
    }
}

TEST_F(TutorialTest, TheLastStepOpensTheWorldAtOnceAndShowsTheClosingHintForThreeSeconds) {
    loadAt(7);
    // No frame runs between this report and the checks below: the step, the opened world and the
    // closing hint must all change within the call.
    tutorial->enemyunlock(tutorialClan);
    EXPECT_EQ(state(), 8);
    EXPECT_TRUE(shown(unlockable));
    EXPECT_FALSE(shown(lockable));
    EXPECT_FALSE(shown(tutorial->tut8));
    EXPECT_TRUE(shown(tutorial->tutfin));
    // At 60 frames a second, 175 frames are about 2.92 seconds and the hint still shows; ten more
    // make about 3.08 and it is gone. The gap leaves room for rounding around the three seconds.
    frames(175);
    EXPECT_TRUE(shown(tutorial->tutfin));
    frames(10);
    EXPECT_FALSE(shown(tutorial->tutfin));
    // A second report of the same clan changes nothing.
    tutorial->enemyunlock(tutorialClan);
    // The frame gives a wrongly restarted closing hint the chance to show.
    frames(1);
    EXPECT_EQ(state(), 8);
    EXPECT_FALSE(shown(tutorial->tutfin));
}

TEST_F(TutorialTest, TheGameWideResetLeavesAFinishedTutorialFinished) {
    loadAt(8);
    setWood(20);
    // The reset empties the wood but must leave the stored step alone.
    player->resetvariables();
    EXPECT_EQ(wood(), 0);
    EXPECT_EQ(state(), 8);
    // Nothing is written or removed before this second load, so the controller can only find the 8
    // that survived the reset.
    loadAt(-1);
    EXPECT_TRUE(shown(unlockable));
    // The newly created controller must have taken the place of the first one as the instance.
    EXPECT_EQ(TutorialController::instance.get(), tutorial);
}

} // namespace
