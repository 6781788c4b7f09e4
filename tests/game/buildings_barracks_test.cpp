// The barracks: buying troops with food at a rising price, the stored army
// rebuilt at start, troops given up as workers and in battle, dealing out
// resource points, the standing places and the upgrade path.
#include <string>
#include <vector>

#include "buildings_fixture.h"
#include "game/buildings/baracking.h"
#include "game/buildings/upgradeuictrl.h"
#include "game/combat/register.h"
#include "platform/core/haptics.h"
#include "platform/input/input_system.h"
#include "tests/game/troop_fixture.h"

using namespace buildings_test;
using namespace platform;
using game::Baracking;
using game::troopCtrl;

namespace {

// The error lines and tables below spell out place 4 as the first missing one, so a change here
// has to reach them too.
constexpr int kPlaces = 4;

// The store outlives a load within a test, so calling loadBarracks again acts as a restart of the
// game. Each load sets barracks and purchase anew, and pointers to troops of the earlier load
// should not be used after it.
class BarracksTest : public BuildingsWorld {
protected:
    Baracking* barracks = nullptr;
    game::UpgradeUICTRL* purchase = nullptr;

    void SetUp() override {
        BuildingsWorld::SetUp();
        game::registerPlayerComponents();
        game::registerCombatComponents();
        AnimatorControllers::clear();
        AnimatorControllers::loadDirectory(std::string(CLANWOOD_ASSET_DIR) + "/animators");
        // Cleared first, so that only the builders registered here can answer to a template name.
        Resources::clearBuilders();
        Resources::registerBuilder("troop", game::testing::makeTestTroop);
        // Has an Animator and a troopCtrl but no Rigidbody, which is what the template check at
        // load has to refuse.
        Resources::registerBuilder("bodiless", [](World& w, Transform* parent) {
            Object* o = w.createObject("Bodiless", parent);
            o->addComponent<Animator>();
            o->addComponent<troopCtrl>();
            return o;
        });
        // A fixed seed keeps random choices the same from run to run.
        Random::seed(3);
    }
    void TearDown() override {
        Resources::clearBuilders();
        BuildingsWorld::TearDown();
    }

    // A barracks (costindex 4) with its panel, four standing places and three
    // levels; built at start when `buildcost` is 0. `configure` runs before start.
    void loadBarracks(float buildcost = 0, const std::function<void(Baracking&)>& configure = {}) {
        load([&](World& w) {
            // One unit thick and centred at -0.5, so its top lies at y = 0; it reaches 50 units
            // each way and so carries the barracks at x = 20.
            Object* ground = w.createObject("Ground");
            ground->transform().setPosition({0, -0.5f, 0});
            ground->addComponent<BoxCollider>()->size = {100, 1, 100};
            Object* o = w.createObject("Barracks");
            o->transform().setPosition({20, 0, 0});
            barracks = o->addComponent<Baracking>();
            barracks->buildcost = buildcost;
            barracks->drainrate = 10;
            barracks->costindex = 4;
            barracks->trooptemplate = {"troop"};
            barracks->trooptext = makeLabel(w, "TroopCount", &o->transform());
            Object* panel = w.createObject("Panel", &o->transform());
            barracks->exchangepanel = panel;
            barracks->total = makeButton(w, "Total", &panel->transform());
            barracks->sinngle = makeButton(w, "Single", &panel->transform());
            barracks->totalwood = makeLabel(w, "Price", &panel->transform());
            barracks->deployabletroops = makeLabel(w, "PerPress", &panel->transform());
            // Starts hidden, so a test that finds it shown knows that entering the barracks opened
            // it.
            panel->setActive(false);
            for (int i = 0; i < kPlaces; ++i) {
                Object* place = w.createObject("Place" + std::to_string(i), &o->transform());
                place->transform().setLocalPosition({float(i), 0, 2});
                barracks->spawningposition.push_back(place);
            }
            // Each level holds the troop cap, the time to make a troop, the price in wood and the
            // panel's text. The first level gives a cap of 5 and a time of 8 for 100 wood.
            barracks->upgradepath = {{5, 8, 100, "five troops"}, {10, 6, 200, "ten"}, {20, 4, 400, "twenty"}};
            Object* p = w.createObject("PurchasePanel");
            purchase = p->addComponent<game::UpgradeUICTRL>();
            purchase->upgradetext = makeLabel(w, "Main", &p->transform());
            purchase->titletext = makeLabel(w, "Title", &p->transform());
            purchase->buttontext = makeLabel(w, "Cost", &p->transform());
            purchase->upgradebutton = makeButton(w, "Buy", &p->transform());
            // Comes last so that a test can replace anything set above or add objects to the same
            // world.
            if (configure) configure(*barracks);
        });
        frames(1); // the troops made at start run their own start-up
    }
    // Steps of 1/60 s, so 6 frames make a tenth of a second; the timing tests below count on this.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->runFrame(1.0f / 60);
    }

    void setFood(float food) { store().setFloat("FOOD", food); }
    float food() const { return store().getFloat("FOOD", 0); }
    // The default of -1 tells a count that was never written from a stored zero.
    int stored() const { return store().getInt("NUM_TROOPS", -1); }
    // A snapshot of bare pointers in list order, oldest troop first. Use it before the next frame
    // that may destroy a troop; tests that outlast one hold a Ref instead.
    std::vector<troopCtrl*> army() const {
        std::vector<troopCtrl*> out;
        for (auto& t : barracks->troops) out.push_back(t.get());
        return out;
    }
    // Calls the trigger handler directly, so no test has to walk the player into the building.
    void enterPanel() { barracks->onTriggerEnter(*playerBody); }
    std::vector<std::string> lines() const { return Console::capturedTexts(); }
};

TEST_F(BarracksTest, PricesRiseByOneFoodPerTroopBought) {
    setFood(10000);
    loadBarracks();
    enterPanel();
    EXPECT_TRUE(barracks->exchangepanel->activeSelf());
    EXPECT_EQ(labelText(barracks->deployabletroops), "1");
    float paid = 0;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(labelText(barracks->totalwood), std::to_string(50 + i)) << "troop " << i + 1;
        // Read before the click, because the purchase itself raises the price for the next troop.
        paid += barracks->singletroopcost();
        click(barracks->total);
    }
    EXPECT_FLOAT_EQ(paid, 545); // 50 + 51 + ... + 59
    EXPECT_FLOAT_EQ(food(), 10000 - 545);
    EXPECT_EQ(barracks->troops.size(), 10u);
    EXPECT_EQ(stored(), 10);
    // A second counter beside NUM_TROOPS. Here both reach 10, but troops made with the O key raise
    // only the other one.
    EXPECT_EQ(store().getInt("INIT_BONUS_TROOPS"), 10);
    EXPECT_EQ(labelText(barracks->trooptext), "10");
    barracks->onTriggerExit(*playerBody);
    EXPECT_FALSE(barracks->exchangepanel->activeSelf());
}

TEST_F(BarracksTest, WithOneHundredTwentyFoodTwoTroopsAndThenTheButtonIsOff) {
    setFood(120);
    loadBarracks();
    int purchaseTaps = 0; // the phone's vibration: once for each troop bought, none for a refused click
    world->system<Haptics>().setDevice(
        [&](HapticKind kind) { purchaseTaps += kind == HapticKind::Purchase; });
    enterPanel();
    struct Step {
        float food;
        const char* price;
        bool enabled;
    } expected[] = {{120, "50", true}, {70, "51", true}, {19, "52", false}};
    // Round 0 checks the panel before any purchase, and each later round buys one troop first: 120
    // - 50 = 70, then 70 - 51 = 19, which no longer covers 52.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        if (i > 0) click(barracks->total);
        EXPECT_FLOAT_EQ(food(), expected[i].food) << "after " << i << " purchases";
        EXPECT_EQ(labelText(barracks->totalwood), expected[i].price);
        EXPECT_EQ(interactable(barracks->total), expected[i].enabled);
    }
    // Bypasses the disabled button to show that the method checks the food itself: nothing is
    // paid, no troop is made and the phone does not vibrate.
    barracks->buyonetroop(); // a click that still arrives
    EXPECT_FLOAT_EQ(food(), 19);
    EXPECT_EQ(barracks->troops.size(), 2u);
    EXPECT_EQ(purchaseTaps, 2);
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"entered building Barracks other collider name = PlayerBody",
                                        "button1 pressed and executed", "button1 pressed and executed",
                                        "button1 pressed but NOT executed"}));
    click(barracks->sinngle); // does nothing
    EXPECT_EQ(barracks->troops.size(), 2u);
}

TEST_F(BarracksTest, PurchasesIgnoreTheTroopCapButTheOKeyStopsAtIt) {
    setFood(1000);
    // Written before the load, since the barracks takes its level from the store at start. Index 1
    // means one level bought, so the cap comes from the first entry, 3.
    store().setInt("BUILDING_UPGRADE_INDEX_4", 1);
    loadBarracks(0, [](Baracking& b) { b.upgradepath = {{3, 10, 100, "three"}}; });
    EXPECT_EQ(barracks->troopcap, 3);
    enterPanel();
    for (int i = 0; i < 4; ++i) click(barracks->total);
    EXPECT_EQ(stored(), 4);
    auto& input = world->system<InputSystem>();
    input.queue(InputEvent::keyEvent(InputEventType::KeyDown, Key::O));
    frames(1);
    EXPECT_EQ(stored(), 4) << "O makes no troop at or above the cap";
    EXPECT_FALSE(barracks->gentroop());
    // Lowers only the stored count while four troops stay in the list. The cap is held against the
    // count, so O works again: it goes from 1 to 3 and the third press makes nothing. The list
    // ends at 4 + 2 = 6.
    store().setInt("NUM_TROOPS", 1);
    // The key has to come up before another KeyDown counts as a new press, hence the pairs in the
    // loop below.
    input.queue(InputEvent::keyEvent(InputEventType::KeyUp, Key::O));
    frames(1);
    for (int i = 0; i < 3; ++i) {
        input.queue(InputEvent::keyEvent(InputEventType::KeyDown, Key::O));
        frames(1);
        input.queue(InputEvent::keyEvent(InputEventType::KeyUp, Key::O));
        frames(1);
    }
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(barracks->troops.size(), 6u);
    // Four purchases put the price at 50 + 4; the two troops from O leave it there.
    EXPECT_FLOAT_EQ(barracks->singletroopcost(), 54) << "troops from O do not raise the price";
}

TEST_F(BarracksTest, ARestartRebuildsTheStoredArmyOnlyWhenTheBarracksIsBuilt) {
    struct Case {
        float buildcost;
        std::size_t rebuilt;
    } cases[] = {{0, 7}, {300, 0}};
    // Both rounds store seven troops. A build cost of 0 counts as built and brings them back,
    // while 300 leaves the site locked with an empty list and the count untouched for later.
    for (const Case& c : cases) {
        store().setInt("NUM_TROOPS", 7);
        loadBarracks(c.buildcost);
        EXPECT_EQ(barracks->unlocked, c.buildcost == 0);
        ASSERT_EQ(barracks->troops.size(), c.rebuilt);
        EXPECT_EQ(stored(), 7) << "rebuilding leaves the count as it is";
        for (troopCtrl* t : army()) {
            EXPECT_EQ(t->player.get(), player);
            EXPECT_FALSE(t->rbd->isKinematic);
        }
        if (c.rebuilt) {
            EXPECT_EQ(labelText(barracks->trooptext), "7");
        }
    }
}

TEST_F(BarracksTest, NewTroopsStandOnTheUnitCircleOneUpFromThePlayer) {
    loadBarracks();
    player->transform().setPosition({3, 0, -2});
    for (int i = 0; i < 6; ++i) {
        troopCtrl* t = barracks->newTroopGen(false);
        ASSERT_NE(t, nullptr);
        Vec3 off = t->transform().position() - player->transform().position();
        EXPECT_NEAR(off.y, 1, 1e-5);
        // Only the distance on the ground is checked, since the direction around the player is
        // free.
        EXPECT_NEAR(std::hypot(off.x, off.z), 1, 1e-5);
    }
    // newTroopGen raises the stored count itself, from nothing to 6 here.
    EXPECT_EQ(stored(), 6);
}

TEST_F(BarracksTest, ASiteOwingThreeWorkersTakesTheThreeOldestTroops) {
    store().setInt("NUM_TROOPS", 5);
    game::Buildable* site = nullptr;
    // The site is added before start, so that it starts up in the same world as the barracks it
    // takes workers from.
    loadBarracks(0, [&](Baracking& b) {
        Object* s = b.world().createObject("Farm");
        site = s->addComponent<game::Buildable>();
        site->buildcost = 10;
        site->drainrate = 10;
        site->buildcostppl = 3;
        site->costindex = 9;
        site->pplremaining = makeLabel(b.world(), "Workers", &s->transform());
    });
    // Holds Refs because three of these troops are destroyed below, and a Ref then reads as empty
    // where a bare pointer would dangle.
    std::vector<Ref<troopCtrl>> before(barracks->troops.begin(), barracks->troops.end());
    ASSERT_EQ(before.size(), 5u);
    setWood(100);
    // A single call settles the whole debt of three workers, so the count falls from 5 to 2 at
    // once.
    site->onTriggerStay(*playerBody);
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(store().getInt("REMAINING_PEOPLECOST_OF_BUILDING_9"), 0);
    EXPECT_FALSE(labelShown(site->pplremaining));
    ASSERT_EQ(barracks->troops.size(), 2u);
    // The troops left over keep their order: the former fourth and fifth are now first and second.
    EXPECT_EQ(barracks->troops[0], before[3]);
    EXPECT_EQ(barracks->troops[1], before[4]);
    // Troops given up are marked dead at once, but their objects stay until the next frame.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(before[std::size_t(i)]->dead);
    frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(before[std::size_t(i)]) << "given up at once";
    EXPECT_EQ(labelText(barracks->trooptext), "2");
}

TEST_F(BarracksTest, FiveTroopsAreDealtOutInTurnOverTwoPoints) {
    store().setInt("NUM_TROOPS", 5);
    loadBarracks();
    auto point = [&](const char* name) {
        Object* o = world->createObject(name);
        return o->addComponent<game::ResourcePoint>();
    };
    game::ResourcePoint* a = point("A");
    game::ResourcePoint* b = point("B");
    // An empty list is a valid call and gives no troop a point.
    barracks->disributeresources({});
    for (troopCtrl* t : army()) EXPECT_EQ(t->resource, nullptr);
    barracks->disributeresources({a, b});
    std::vector<game::ResourcePoint*> got;
    for (troopCtrl* t : army()) got.push_back(t->resource.get());
    // Troop i gets point i % 2, so the odd troop out goes to the first point again.
    EXPECT_EQ(got, (std::vector<game::ResourcePoint*>{a, b, a, b, a}));
}

TEST_F(BarracksTest, KilltroopLowersTheCountAndRemovesTheBodyTwoSecondsAfterTheFight) {
    store().setInt("NUM_TROOPS", 2);
    loadBarracks();
    Ref<troopCtrl> first = barracks->troops[0];
    // Lives in the same world but was never entered in the barracks' list.
    troopCtrl* stranger = game::testing::makeTestTroop(*world, nullptr)->getComponent<troopCtrl>();
    barracks->killtroop(stranger, {0, 0, 0}, 1);
    EXPECT_EQ(stored(), 2) << "a troop not in the list changes nothing";
    EXPECT_FALSE(stranger->dead);
    barracks->killtroop(first.get(), {5, 0, 5}, 1);
    // The first call took the troop off the list, so the second must not lower the count again: 2
    // becomes 1, not 0.
    barracks->killtroop(first.get(), {5, 0, 5}, 1); // no longer listed
    EXPECT_EQ(stored(), 1);
    EXPECT_EQ(barracks->troops.size(), 1u);
    // The fight lasts 1 s and the body stays 2 s more. 174 frames reach 2.9 s, where it still
    // exists, and 12 more reach 3.1 s, where it is gone.
    frames(int(2.9f * 60));
    EXPECT_TRUE(first);
    frames(12);
    EXPECT_FALSE(first);
}

TEST_F(BarracksTest, AResetPutsTheCountAtZeroAndThePriceAtFifty) {
    setFood(500);
    loadBarracks();
    enterPanel();
    for (int i = 0; i < 3; ++i) click(barracks->total);
    // Gives the reset a level to clear; without it the check on the upgrade index would prove
    // less.
    store().setInt(barracks->upgradeindexkey(), 2);
    player->resetvariables();
    EXPECT_EQ(stored(), 0);
    // With -1 as the default, the key has to be written as 0 and not just be absent.
    EXPECT_EQ(store().getInt("INIT_BONUS_TROOPS", -1), 0);
    EXPECT_EQ(store().getInt("BUILDING_UPGRADE_INDEX_4", -1), 0);
    EXPECT_FLOAT_EQ(barracks->singletroopcost(), 50);
    // A restart after the reset finds a count of zero and so rebuilds no one.
    loadBarracks();
    EXPECT_TRUE(barracks->troops.empty());
}

TEST_F(BarracksTest, TheUpgradePathOpensThePurchasePanelUntilItsLastLevel) {
    loadBarracks();
    EXPECT_EQ(barracks->troopcap, 15) << "no level bought: the scene's cap";
    setWood(1000);
    // Each round opens the panel for the next level, buys it and expects the new cap and time to
    // apply at once, without a restart.
    for (int level = 0; level < 3; ++level) {
        barracks->generateupgrade();
        ASSERT_TRUE(purchase->object().activeSelf()) << level;
        EXPECT_EQ(labelText(purchase->titletext), "barack upgrade");
        EXPECT_EQ(labelText(purchase->upgradetext), barracks->upgradepath[std::size_t(level)].UpgradeText);
        click(purchase->upgradebutton);
        EXPECT_FALSE(purchase->object().activeSelf());
        // The index counts levels bought, so it is one ahead of the entry in force: after the
        // first purchase it is 1 and entry 0 applies.
        EXPECT_EQ(barracks->currentupgradeindex(), level + 1);
        EXPECT_EQ(barracks->troopcap, barracks->upgradepath[std::size_t(level)].TroopCap);
        EXPECT_FLOAT_EQ(barracks->troopgentime, barracks->upgradepath[std::size_t(level)].TroopGenTime);
    }
    EXPECT_FLOAT_EQ(wood(), 1000 - 100 - 200 - 400);
    barracks->generateupgrade();
    EXPECT_FALSE(purchase->object().activeSelf()) << "nothing opens past the last level";
    loadBarracks();
    EXPECT_EQ(barracks->troopcap, 20) << "a restart keeps the cap of the last level bought";
    store().setInt(barracks->upgradeindexkey(), 1);
    loadBarracks();
    EXPECT_EQ(barracks->troopcap, 5);
    // Beyond the three levels of the path, so the index has to be limited before it picks an
    // entry.
    store().setInt(barracks->upgradeindexkey(), 7);
    loadBarracks();
    EXPECT_EQ(barracks->troopcap, 20) << "an index past the path takes its last level";
}

TEST_F(BarracksTest, StandingPlacesTakeWhatFitsAndNameTheBarracksOtherwise) {
    // Two troops more than there are places, so both outcomes show up in one call.
    store().setInt("NUM_TROOPS", kPlaces + 2);
    loadBarracks();
    barracks->bossnear = true;
    // Drops the lines from loading, so that the comparison sees only what rearrangeinbarack
    // writes.
    Console::clearCaptured();
    barracks->rearrangeinbarack();
    // One line for two troops without a place: the first missing place is named and the second
    // troop adds no line of its own.
    EXPECT_EQ(lines(), (std::vector<std::string>{"Barracks: rearrangeinbarack needs standing place 4 but "
                                                 "spawningposition holds 4"}));
    for (int i = 0; i < kPlaces + 2; ++i) {
        troopCtrl* t = barracks->troops[std::size_t(i)].get();
        bool placed = i < kPlaces;
        // A troop given a place stops following the player, turns kinematic and sits exactly on
        // the place as its child. The last two keep their player and stay movable.
        EXPECT_EQ(t->player == nullptr, placed) << i;
        EXPECT_EQ(t->rbd->isKinematic, placed) << i;
        if (placed) {
            EXPECT_EQ(t->transform().parent(), &barracks->spawningposition[std::size_t(i)]->transform());
            EXPECT_EQ(t->transform().localPosition(), vec3::zero);
        }
    }
    // The animator needs frames to run before its new state can be read.
    frames(3);
    EXPECT_EQ(barracks->troops[0]->anim->currentStateName(), "Attention");

    // sendinbattle takes every troop out again, the list unchanged.
    auto sent = barracks->sendinbattle();
    ASSERT_EQ(sent.size(), barracks->troops.size());
    for (auto& t : sent) {
        EXPECT_EQ(t->player.get(), player);
        EXPECT_EQ(t->transform().parent(), nullptr);
        EXPECT_FALSE(t->rbd->isKinematic);
    }
}

TEST_F(BarracksTest, GeneratetroopPlacesATroopInTheBarracksOrNamesAMissingPlace) {
    store().setInt("NUM_TROOPS", 1);
    loadBarracks(300); // not built: nothing rebuilt
    // With -1 the stored count picks the place and then goes up by one; an explicit index leaves
    // the count alone. As nothing was rebuilt, the count starts at 1 while the list is empty,
    // which is why the two columns differ at first.
    struct Case {
        int spawnindex;
        std::size_t troops;
        int count;
        const char* error;
    } cases[] = {
        {-1, 1, 2, nullptr}, // at index troopnum (1)
        {3, 2, 2, nullptr},  // at 3, count kept
        {4, 2, 2, "Barracks: generatetroop needs standing place 4 but spawningposition holds 4"},
        {-1, 3, 3, nullptr}, // at index 2
        {-1, 4, 4, nullptr}, // at index 3
        {-1, 4, 4, "Barracks: generatetroop needs standing place 4 but spawningposition holds 4"},
    };
    // The place for each row, with -1 for the refused ones, which is never used as an index
    // because those rows leave the loop early. Place 3 comes up twice, so a place already taken is
    // not refused.
    int expectedPlace[] = {1, 3, -1, 2, 3, -1};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Console::clearCaptured();
        barracks->generatetroop(cases[i].spawnindex);
        EXPECT_EQ(barracks->troops.size(), cases[i].troops) << i;
        // A refused row repeats the numbers of the row before it: neither the list nor the count
        // may change.
        EXPECT_EQ(stored(), cases[i].count) << i;
        if (cases[i].error) {
            EXPECT_EQ(lines(), std::vector<std::string>{cases[i].error}) << i;
            continue;
        }
        troopCtrl* t = barracks->troops.back().get();
        EXPECT_EQ(t->transform().parent(),
                  &barracks->spawningposition[std::size_t(expectedPlace[i])]->transform());
        EXPECT_EQ(t->player, nullptr);
        EXPECT_TRUE(t->object().getComponent<Rigidbody>()->isKinematic);
    }
}

TEST_F(BarracksTest, GraduallygivetroopsMakesOneTroopATenthOfASecondApart) {
    loadBarracks();
    barracks->startRoutine(barracks->graduallygivetroops(3));
    // The first troop is made as the routine starts, before any frame has run.
    EXPECT_EQ(stored(), 1);
    // 7 frames are about 0.117 s, just past the first wait, and 6 more make about 0.217 s, just
    // past the second. The 30 frames at the end show that it stops at three.
    frames(7);
    EXPECT_EQ(stored(), 2);
    frames(6);
    EXPECT_EQ(stored(), 3);
    frames(30);
    EXPECT_EQ(stored(), 3);
}

TEST_F(BarracksTest, ATroopTemplateWithoutABodyOrAnimatorIsRefusedAtLoad) {
    // The counterpart of "bodiless": it has a body but no Animator, so the other half of the check
    // refuses it.
    Resources::registerBuilder("animatorless", [](World& w, Transform* parent) {
        Object* o = w.createObject("Animatorless", parent);
        o->addComponent<Rigidbody>();
        o->addComponent<troopCtrl>();
        return o;
    });
    struct Case {
        const char* name;
        const char* object;
        const char* line;
    } cases[] = {
        {"bodiless", "Bodiless",
         "Barracks: trooptemplate \"bodiless\" is refused: its object \"Bodiless\" has no Rigidbody beside "
         "its troopCtrl"},
        {"animatorless", "Animatorless",
         "Barracks: trooptemplate \"animatorless\" is refused: its object \"Animatorless\" has no Animator"},
    };
    for (const Case& c : cases) {
        // Two stored troops make the load want to rebuild an army, so an accepted template would
        // fill the list.
        store().setInt("NUM_TROOPS", 2);
        setFood(500);
        Console::clearCaptured();
        loadBarracks(0, [&](Baracking& b) { b.trooptemplate = {c.name}; });
        // One line even with two troops to rebuild, since the template is refused once as a whole.
        EXPECT_EQ(Console::capturedTexts(LogLevel::Error), (std::vector<std::string>{c.line}));
        EXPECT_TRUE(barracks->troops.empty()) << c.name;
        EXPECT_EQ(world->find(c.object), nullptr) << "the probe leaves nothing behind";
        enterPanel();
        // 500 food would cover the price of 50, so it is the refused template that stops the
        // purchase, before anything is paid.
        barracks->buyonetroop();
        EXPECT_FLOAT_EQ(food(), 500) << "no troop, no payment";
        EXPECT_EQ(stored(), 2);
    }
}

} // namespace
