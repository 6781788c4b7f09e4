// Building sites: paying wood while standing still, the exact last payment,
// who counts as the player, labels, unlocking, persistence and reset.
#include <string>
#include <vector>

#include "buildings_fixture.h"
#include "game/buildings/buildable.h"

using namespace buildings_test;
using platform::Ref;

namespace {

// A controller with the trigger "restart" and no transition, so a fired trigger stays set.
std::shared_ptr<const platform::AnimatorController> restartController() {
    // The idle state has no transitions, so nothing ever consumes the trigger. finish() comes
    // last, once the parameter and the state are in.
    auto c = std::make_shared<platform::AnimatorController>();
    c->name = "TestBuilding";
    platform::AnimatorState idle;
    idle.name = "Idle";
    c->addParameter("restart", platform::AnimatorParameterType::Trigger).addState(idle);
    c->finish();
    return c;
}

// A site that counts its hook calls.
class ProbeSite : public game::Buildable {
public:
    // The counters belong to one component. Each loadSite adds a new ProbeSite, so they start
    // again from zero with every load.
    int stays = 0, enters = 0, exits = 0, starts = 0;
    void OnStart() override { ++starts; }
    void functionalityStay() override { ++stays; }
    void functionalityEnter() override { ++enters; }
    void functionalityExit() override { ++exits; }
};

// The members point into the world built by the latest loadSite, so a test that loads twice must
// read them afresh after the second load.
class SiteTest : public BuildingsWorld {
protected:
    ProbeSite* site = nullptr;
    Ref<platform::Object> scaffold, roof, signboard;
    platform::Animator* roofAnimator = nullptr;
    platform::Animator* hiddenAnimator = nullptr;

    // A site "Shop" with cost labels, a scaffold to remove, a sign to show and a roof part.
    void loadSite(float buildcost, float drainrate, int buildcostppl = 0, int costindex = 3) {
        // Costs and references are set inside the callback because start-up is over by the time
        // loadSite returns: with nothing owed, the site is already unlocked by then.
        load([&](platform::World& w) {
            auto* o = w.createObject("Shop");
            site = o->addComponent<ProbeSite>();
            site->buildcost = buildcost;
            site->drainrate = drainrate;
            site->buildcostppl = buildcostppl;
            // The default index 3 matches the suffix of the store keys used in these tests. A test
            // passing another index would have to change stored() and its keys too.
            site->costindex = costindex;
            scaffold = w.createObject("Scaffold", &o->transform());
            signboard = w.createObject("Sign", &o->transform());
            signboard->setActive(false);
            auto* r = w.createObject("Roof", &o->transform());
            roofAnimator = r->addComponent<platform::Animator>();
            roofAnimator->setController(restartController());
            roof = r;
            auto* hidden = w.createObject("Hidden", &o->transform());
            hiddenAnimator = hidden->addComponent<platform::Animator>();
            hiddenAnimator->setController(restartController());
            // This animator has the same controller as the roof's and differs only in being
            // inactive. It is not among the build parts either, so unlocking leaves it hidden.
            hidden->setActive(false);
            site->tobedisabled = {scaffold};
            site->tobeenabled = {signboard};
            site->buildparts = {roof};
            site->unlockremaining = makeLabel(w, "WoodLeft", &o->transform());
            site->pplremaining = makeLabel(w, "WorkersLeft", &o->transform());
        });
    }
    // Calls the stay handler directly, once per step, without running frames or physics. The
    // number of payments is therefore exactly the number of steps.
    void standStill(int steps) {
        for (int i = 0; i < steps; ++i) site->onTriggerStay(*playerBody);
    }
    // The default of -1 tells a key that was never written from a cost paid down to 0.
    float stored() const { return store().getFloat("REMAINING_WOODCOST_OF_BUILDING_3", -1); }
};

// Three payments take the debt from 0.5 to 0.3, to about 0.1 and then to 0, where a full third
// step would have overshot to -0.1.
TEST_F(SiteTest, EachStillStepPaysRateTimesStepAndTheLastPaysExactlyTheRest) {
    // The debt must be stored before loading, as the site reads it at start-up and prefers it to
    // its buildcost of 50.
    store().setFloat("REMAINING_WOODCOST_OF_BUILDING_3", 0.5f);
    setWood(100);
    loadSite(50, 10);
    EXPECT_FALSE(site->unlocked);
    EXPECT_FALSE(roof->activeSelf()) << "building parts are hidden at start";

    standStill(1);
    // A rate of 10 a second over a step of 0.02 s makes 0.2 wood, so 0.5 falls to 0.3.
    EXPECT_FLOAT_EQ(stored(), 0.3f);
    EXPECT_FLOAT_EQ(wood(), 99.8f);
    standStill(1);
    EXPECT_FALSE(site->unlocked);
    // The remainder is read back instead of written as 0.1, because repeated float subtraction
    // need not leave exactly that value.
    const float rest = stored();
    ASSERT_LT(rest, 0.2f);
    const float woodBefore = wood();
    standStill(1); // 0.1 left: pays exactly that, not a whole step
    // Compared exactly, since a tolerance would also accept a tiny debt left over by rounding.
    EXPECT_EQ(stored(), 0.0f);
    // Floats just below 100 lie about 0.0000076 apart, so the difference of two wood amounts
    // cannot match the remainder exactly.
    EXPECT_NEAR(woodBefore - wood(), rest, 1e-5f);
    EXPECT_TRUE(site->unlocked);
    EXPECT_FALSE(scaffold->activeSelf());
    EXPECT_TRUE(signboard->activeSelf());
    EXPECT_TRUE(roof->activeSelf());
    EXPECT_TRUE(roofAnimator->getTrigger("restart"));
    EXPECT_FALSE(hiddenAnimator->getTrigger("restart")) << "only active animators restart";
    EXPECT_FALSE(labelShown(site->unlockremaining));

    // From now on the volume serves the building instead of draining.
    standStill(1);
    // A count of 1 also shows that none of the three paying steps reached the hook.
    EXPECT_EQ(site->stays, 1);
    EXPECT_NEAR(wood(), woodBefore - rest, 1e-5f);
}

// Layer, tag and steering are varied on the same body. A steered player does not pay but still
// reaches the stay hook of the unbuilt site, while cones and troops do neither.
TEST_F(SiteTest, OnlyTheStillPlayerPays) {
    struct Case {
        const char* what;
        const char* layer;
        const char* tag;
        bool steering;
        bool pays;
        bool stayHook;
    };
    const Case cases[] = {
        {"player standing still", "Player", "Untagged", false, true, false},
        {"player being steered", "Player", "Untagged", true, false, true},
        {"cone collider of the player", "Player", "cone", false, false, false},
        {"troop", "playertroop", "Untagged", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the 1 wood paid in the first case (5 steps of 0.2) would leave a stored
        // debt of 49 for the next one.
        store().removeAll();
        setWood(100);
        loadSite(50, 10);
        playerBody->object().setLayer(platform::layerFromName(c.layer));
        playerBody->object().setTag(c.tag);
        rig->shouldmove = c.steering;
        standStill(5);
        EXPECT_EQ(wood() < 100, c.pays);
        EXPECT_EQ(site->stays, c.stayHook ? 5 : 0);
    }
}

TEST_F(SiteTest, ConeCollidersNeitherStartNorStopBuildingNorOpenTheBuilding) {
    // Unbuilt: only the player's own collider switches the build tool.
    loadSite(50, 10);
    // The tool starts inactive, so each check below shows whether the event just sent has switched
    // it.
    auto* tool = world->createObject("BuildTool");
    tool->setActive(false);
    player->toolbuild = tool;
    playerBody->object().setTag("cone");
    site->onTriggerEnter(*playerBody);
    EXPECT_FALSE(tool->activeSelf());
    playerBody->object().setTag("Untagged");
    site->onTriggerEnter(*playerBody);
    EXPECT_TRUE(tool->activeSelf());
    playerBody->object().setTag("cone");
    site->onTriggerExit(*playerBody);
    // The cone leaving must not switch the tool off, because the player's own body has entered and
    // not yet left.
    EXPECT_TRUE(tool->activeSelf());
    playerBody->object().setTag("Untagged");
    site->onTriggerExit(*playerBody);
    EXPECT_FALSE(tool->activeSelf());

    // Built: only the player's own collider opens and closes the building.
    store().removeAll();
    loadSite(0, 10); // nothing to pay: unlocked at start
    ASSERT_TRUE(site->unlocked);
    playerBody->object().setTag("cone");
    site->onTriggerEnter(*playerBody);
    site->onTriggerExit(*playerBody);
    // The counters only go up, so a sum of 0 proves that both are 0.
    EXPECT_EQ(site->enters + site->exits, 0);

    playerBody->object().setTag("Untagged");
    // The whole captured list is compared below, so earlier output has to go first and any extra
    // line fails the test.
    platform::Console::clearCaptured();
    site->onTriggerEnter(*playerBody);
    site->onTriggerExit(*playerBody);
    EXPECT_EQ(site->enters, 1);
    EXPECT_EQ(site->exits, 1);
    EXPECT_EQ(platform::Console::capturedTexts(),
              (std::vector<std::string>{"entered building Shop other collider name = PlayerBody",
                                        "exited building Shop other collider name = PlayerBody"}));
}

TEST_F(SiteTest, SiteWithNothingOwedUnlocksDuringStartUp) {
    struct Case {
        const char* what;
        float buildcost;
        int buildcostppl;
        bool storedPaid;
    };
    // The second row keeps scene costs of 80 wood and 2 workers, so it unlocks only if the stored
    // zeros win over them.
    const Case cases[] = {{"scene costs are zero, nothing stored", 0, 0, false},
                          {"both stored costs paid in an earlier run", 80, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().removeAll();
        if (c.storedPaid) {
            store().setFloat("REMAINING_WOODCOST_OF_BUILDING_3", 0);
            store().setInt("REMAINING_PEOPLECOST_OF_BUILDING_3", 0);
        }
        loadSite(c.buildcost, 10, c.buildcostppl);
        EXPECT_TRUE(site->unlocked);
        // Unlocking during start-up must still run the start hook, and only once.
        EXPECT_EQ(site->starts, 1);
        EXPECT_FALSE(scaffold->activeSelf());
        EXPECT_TRUE(signboard->activeSelf());
        EXPECT_TRUE(roof->activeSelf());
        EXPECT_TRUE(roofAnimator->getTrigger("restart"));
        EXPECT_FALSE(labelShown(site->pplremaining));
    }
}

// The two debts are separate: 12.2 wood rounds up to 13 on its label, and paying it off does not
// unlock the site while 2 workers are owed.
TEST_F(SiteTest, WoodLabelShowsTheCeilingAndHidesWhenOnlyWorkersAreOwed) {
    store().setFloat("REMAINING_WOODCOST_OF_BUILDING_3", 12.2f);
    setWood(100);
    loadSite(50, 10, 2);
    EXPECT_EQ(labelText(site->unlockremaining), "13");
    EXPECT_EQ(labelText(site->pplremaining), "2");

    // No barracks: the workers stay owed, the wood is paid all the same.
    standStill(70);
    // 70 steps of 0.2 could pay 14 wood, more than the 12.2 owed, so the debt is gone well before
    // the last step.
    EXPECT_LE(stored(), 0.0f);
    EXPECT_FALSE(labelShown(site->unlockremaining));
    EXPECT_TRUE(labelShown(site->pplremaining));
    EXPECT_EQ(labelText(site->pplremaining), "2");
    EXPECT_FALSE(site->unlocked);
}

TEST_F(SiteTest, RunningOutOfWoodKeepsTheRemainderOwed) {
    setWood(0.5f);
    loadSite(10, 10);
    standStill(3); // 0.2, 0.2, then the last 0.1 the player has
    EXPECT_FLOAT_EQ(wood(), 0);
    EXPECT_FLOAT_EQ(stored(), 9.5f);
    // With an empty pool, further steps change neither the debt nor the label, which shows 9.5
    // rounded up to 10.
    standStill(2);
    EXPECT_FLOAT_EQ(stored(), 9.5f);
    EXPECT_EQ(labelText(site->unlockremaining), "10");
    EXPECT_FALSE(site->unlocked);
}

TEST_F(SiteTest, ResetRestoresTheWoodCostButNotAPaidWorkerCost) {
    store().setFloat("REMAINING_WOODCOST_OF_BUILDING_3", 4);
    store().setInt("REMAINING_PEOPLECOST_OF_BUILDING_3", 0);
    loadSite(50, 10, 3);
    // The site is reached only through the player's event. The wood debt goes from 4 back to the
    // scene cost of 50, while the worker cost stays at 0 despite a scene cost of 3.
    player->resetvariables.invoke();
    EXPECT_FLOAT_EQ(stored(), 50);
    EXPECT_EQ(store().getInt("REMAINING_PEOPLECOST_OF_BUILDING_3", -1), 0);
}

TEST_F(SiteTest, PartialPaymentSurvivesARestart) {
    setWood(100);
    loadSite(50, 10);
    standStill(98); // 19.6 wood paid
    // 98 float subtractions add up their rounding errors, hence the wider tolerance around 50 -
    // 19.6.
    EXPECT_NEAR(stored(), 30.4f, 1e-3f);
    // The store is deliberately not cleared here, so the 30.4 still owed outweighs the scene cost
    // of 50 and the label rounds it up to 31.
    loadSite(50, 10); // a new run on the same store
    EXPECT_EQ(labelText(site->unlockremaining), "31");
    EXPECT_FALSE(site->unlocked);
}

} // namespace
