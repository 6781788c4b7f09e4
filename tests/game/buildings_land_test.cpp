// Land plots: gold paid per physics step while the player's body is inside,
// walking or not, the exact last payment, the price label, opening with its
// level report and tutorial hook, persistence and reset; the landlocking marker.
#include <string>
#include <vector>

#include "game/buildings/landlocking.h"
#include "land_fixture.h"
#include "platform/animation/animator.h"

using namespace buildings_test;

namespace {

// Drives a land plot by calling its trigger handlers directly with the player's collider, so each
// call stands for one physics step and the gold paid can be worked out exactly. Payments go
// through the store: gold falls, the rest owed is saved under the plot's landindex, and a later
// load on the same store picks that rest up. Opening is seen in the plot's own state, in the
// captured reports and in what the tutorial was told. The last test covers the path marker, which
// reacts to first contact instead of staying.
class LandTest : public LandWorld {
protected:
    game::LandPiece* plot = nullptr;

    // Clearing the console after loading removes the start-up report, so later checks see only
    // what the steps cause. The default landindex of 3 must match the key read by stored().
    void loadPlot(float cost, float drainrate, int landindex = 3) {
        load([&](platform::World& w) {
            addReporters(w);
            plot = makePlot(w, cost, drainrate, landindex);
        });
        platform::Console::clearCaptured();
    }
    void stay(int steps) {
        for (int i = 0; i < steps; ++i) plot->onTriggerStay(*playerBody);
    }
    // All three signs must agree: the flag, the object that opening hides and the object it shows.
    bool opened() const {
        return plot->unlocked && !plot->tobedisabled[0]->activeSelf() && plot->tobeenabled[0]->activeSelf();
    }
    // The fallback of -1 tells a missing key from a rest of exactly 0.
    float stored() const { return store().getFloat("REMAINING_COST_OF_LAND_3", -1); }
};

TEST_F(LandTest, EachStepPaysRateTimesStepAndTheLastPaysExactlyTheRest) {
    // drainrate 50 at a 0.02 s step: 1 gold a step.
    struct Case {
        const char* what;
        float cost, gold;
        int steps;
        float left, goldLeft;
        const char* label;
        bool open;
    };
    const Case cases[] = {
        {"untouched: the price rounded up", 12.5f, 100, 0, 12.5f, 100, "13", false},
        {"three whole steps", 3.4f, 10, 3, 0.4f, 7, "1", false},
        {"the fourth pays the 0.4 left and opens", 3.4f, 10, 4, 0, 6.6f, "0", true},
        {"steps after opening pay nothing", 3.4f, 10, 6, 0, 6.6f, "0", true},
        {"too little gold: the pool is emptied, the rest stays owed", 5, 1.5f, 3, 3.5f, 0, "4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rest owed is kept in the store, so without this the next case would start from the
        // previous plot's balance instead of its own price.
        store().removeAll();
        setGold(c.gold);
        loadPlot(c.cost, 50);
        stay(c.steps);
        // With a price of 3.4, three steps pay 3 and leave 0.4; the fourth takes only that 0.4, so
        // gold goes from 10 to 6.6. With 1.5 gold against a price of 5, the steps pay 1, 0.5 and
        // nothing, leaving 3.5, which the label rounds up to 4.
        EXPECT_NEAR(plot->costremaining(), c.left, 1e-5f);
        EXPECT_NEAR(store().getFloat("GOLD", -1), c.goldLeft, 1e-5f);
        EXPECT_EQ(labelText(plot->unlockremaining), c.label);
        EXPECT_EQ(opened(), c.open);
        if (c.open) {
            // No tolerance here, since an opened plot must store a true zero and not a tiny
            // remainder.
            EXPECT_EQ(stored(), 0.0f);
        }
        // Exactly one report is expected even in the case with steps after opening, so opening
        // must happen once only.
        EXPECT_EQ(reports(), c.open ? std::vector<std::string>{"levelComplete level=1, attempt=1"}
                                    : std::vector<std::string>{});
        EXPECT_EQ(tutorial->lands,
                  c.open ? std::vector<game::LandPiece*>{plot} : std::vector<game::LandPiece*>{});
    }
}

TEST_F(LandTest, EveryColliderOnThePlayersLayerPaysWalkingOrNot) {
    struct Case {
        const char* what;
        const char* layer;
        const char* tag;
        bool walking;
        bool pays;
    };
    const Case cases[] = {
        {"standing still", "Player", "Untagged", false, true},
        {"walking through", "Player", "Untagged", true, true},
        {"no tag test", "Player", "cone", false, true},
        {"a troop", "playertroop", "Untagged", false, false},
        {"anything else", "Default", "Untagged", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().removeAll();
        setGold(100);
        loadPlot(50, 10);
        playerBody->object().setLayer(platform::layerFromName(c.layer));
        playerBody->object().setTag(c.tag);
        rig->shouldmove = c.walking;
        stay(5);
        // A rate of 10 at 0.02 s is 0.2 gold a step, so five steps cost 1 gold when the collider
        // pays.
        EXPECT_NEAR(100 - store().getFloat("GOLD", -1), c.pays ? 1.0f : 0.0f, 1e-4f);
    }
}

TEST_F(LandTest, PaymentsSurviveARestartAndAPlotBoughtEarlierOpensWithoutAReport) {
    setGold(100);
    loadPlot(30, 50);
    stay(10);
    EXPECT_EQ(labelText(plot->unlockremaining), "20");

    load([&](platform::World& w) { // the next run: the stored rest, not the price
        addReporters(w);
        plot = makePlot(w, 30, 50, 3);
    });
    EXPECT_EQ(labelText(plot->unlockremaining), "20");
    EXPECT_FALSE(plot->unlocked);
    // Twenty steps pay exactly the 20 still owed; had the load gone back to the price of 30, the
    // plot would stay shut.
    stay(20);
    EXPECT_TRUE(opened());

    platform::Console::clearCaptured();
    load([&](platform::World& w) {
        addReporters(w);
        plot = makePlot(w, 30, 50, 3);
    });
    EXPECT_TRUE(opened());
    EXPECT_EQ(tutorial->lands, std::vector<game::LandPiece*>{plot}) << "the tutorial hears of it again";
    EXPECT_EQ(reports(), std::vector<std::string>{"gameStart"}) << "no level is won at start-up";
    // The one win, in the second run, moved the counter from 1 to 2, and loading the open plot
    // again must not move it further.
    EXPECT_EQ(store().getInt("ANALYTICS_LEVEL_NUM", -1), 2);
}

TEST_F(LandTest, AFreePlotOpensAtStartWithoutAReport) {
    load([&](platform::World& w) {
        addReporters(w);
        plot = makePlot(w, 0, 10, 3);
    });
    EXPECT_TRUE(opened());
    EXPECT_EQ(labelText(plot->unlockremaining), "0");
    EXPECT_EQ(reports(), std::vector<std::string>{"gameStart"});
    EXPECT_EQ(tutorial->lands.size(), 1u);
}

TEST_F(LandTest, PlotsWorkWithoutReporterTutorialOrLabel) {
    setGold(5);
    load([&](platform::World& w) {
        plot = makePlot(w, 2, 50, 3);
        plot->unlockremaining = nullptr;
    });
    stay(2);
    EXPECT_TRUE(opened());
    EXPECT_FLOAT_EQ(store().getFloat("GOLD", -1), 3);
}

TEST_F(LandTest, AResetRestoresEveryPriceButNotTheLevelCounters) {
    setGold(100);
    game::LandPiece* second = nullptr;
    load([&](platform::World& w) {
        addReporters(w);
        plot = makePlot(w, 2, 50, 3);
        second = makePlot(w, 40, 50, 7);
    });
    stay(2);
    // A single step leaves this plot partly paid at 39, so the reset meets one opened plot and one
    // still in progress.
    second->onTriggerStay(*playerBody);
    ASSERT_TRUE(plot->unlocked);
    EXPECT_FLOAT_EQ(store().getFloat("REMAINING_COST_OF_LAND_7", -1), 39);
    // Raising the player's reset event makes both plots write their full price back to the store.
    // The reload below then shows that the next run starts from those prices.
    player->resetvariables();
    EXPECT_FLOAT_EQ(store().getFloat("REMAINING_COST_OF_LAND_3", -1), 2);
    EXPECT_FLOAT_EQ(store().getFloat("REMAINING_COST_OF_LAND_7", -1), 40);
    EXPECT_EQ(store().getInt("ANALYTICS_LEVEL_NUM", -1), 2);
    load([&](platform::World& w) {
        plot = makePlot(w, 2, 50, 3);
        second = makePlot(w, 40, 50, 7);
    });
    EXPECT_FALSE(plot->unlocked);
    EXPECT_EQ(labelText(second->unlockremaining), "40");
}

TEST_F(LandTest, TreeAnimationRunsForOneSecond) {
    loadPlot(10, 10);
    auto* tree = world->createObject("Tree")->addComponent<platform::Animator>();
    tree->setEnabled(false);
    plot->startRoutine(plot->starttreeanim(tree));
    // No frame has run yet, so the routine must switch the animator on as soon as it is started.
    EXPECT_TRUE(tree->enabled());
    // 49 frames of 0.02 s make 0.98 s, just short of the second. The two frames that follow reach
    // 1.02 s, which leaves room for rounding in the summed time.
    for (int i = 0; i < 49; ++i) world->runFrame(0.02f);
    EXPECT_TRUE(tree->enabled());
    world->runFrame(0.02f);
    world->runFrame(0.02f);
    EXPECT_FALSE(tree->enabled());
}

TEST_F(LandTest, MarkerSwitchesOffOnTheFirstContactWithThePlayersBodyOnly) {
    game::landlocking* marker = nullptr;
    load([&](platform::World& w) {
        marker = w.createObject("PathMarker")->addComponent<game::landlocking>();
    });
    auto* troop = world->createObject("Troop");
    troop->setLayer(platform::layerFromName("playertroop"));
    auto* troopBody = troop->addComponent<platform::SphereCollider>();
    // The troop goes first, while the marker is still on; after the player's contact a wrong
    // reaction to the troop could no longer be seen.
    marker->onTriggerEnter(*troopBody);
    EXPECT_TRUE(marker->object().activeSelf());
    marker->onTriggerEnter(*playerBody);
    EXPECT_FALSE(marker->object().activeSelf());
    world->runFrame(0.02f);
    EXPECT_FALSE(marker->object().activeSelf());
}

} // namespace
