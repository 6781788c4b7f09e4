// Enemy clans: the stored unit count and what start-up makes of it, the win
// check and its console line, the win in battle, and the defeat with its
// panel, its losses and the return to the origin.
#include "tests/game/battle_fixture.h"

#include "game/buildings/landpiece.h"
#include "game/combat/register.h"
#include "platform/animation/animator.h"
#include "platform/assets/scene_checks.h"

using namespace platform;
using namespace game;
using game::testing::BattleWorld;

namespace {

// Shared ground for the clan tests. The tests set store keys before the build, since start-up
// reads them, then cause single contacts with touch and read the results from the store, the panel
// and the player's enemylands. The two pointers stay null until a build callback fills them, and a
// test that calls buildBattle itself sets only the ones it needs.
class ClanTest : public BattleWorld {
protected:
    EnemyManager* clan = nullptr;
    EnemyManager* other = nullptr;
    // Two clans, each not the last: "Clan" (index 1) and "Other" (index 2) far away.
    void load(int units = 2, int towerhealth = 0) {
        // Units stand 3 apart along x, so units = 3 gives x = 0, 3 and 6. The second clan keeps a
        // single win from being the last one, which would reset the stored counts the tests read.
        buildBattle([&] {
            std::vector<Vec3> at;
            for (int i = 0; i < units; ++i) at.push_back({3.0f * float(i), 0, 0});
            clan = placeClan("Clan", 1, {0, 0, 30}, at, towerhealth);
            other = placeClan("Other", 2, {40, 0, 40}, {{0, 0, 0}});
        });
        // Stored counts take effect during this frame, so unit lists read before it still hold
        // everything that was placed.
        frames(1);
    }
    // The lookup is made on each call and at() throws on a missing index, so a list shorter than a
    // test expects fails there instead of reading past its end.
    EnemyController* unit(EnemyManager* c, std::size_t i = 0) { return c->enemytroops.at(i).get(); }
    // True only when both halves have switched, so a false result also covers a land that is half
    // open. Just the first entry of each list is looked at.
    bool landOpen(EnemyManager* c) {
        return !c->tobedisabled[0]->activeSelf() && c->tobeenabled[0]->activeSelf();
    }
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    // Matches keep the order in which they were captured, so callers can compare whole sequences.
    std::vector<std::string> lines(const char* starting) {
        std::vector<std::string> out;
        for (auto& l : Console::capturedTexts())
            if (l.rfind(starting, 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_F(ClanTest, AStoredCountOfTwoWithFiveUnitsDestroysTheLastThreeAtStart) {
    store().setInt("NUM_TROOPS_ENEMY_1", 2);
    buildBattle([&] {
        clan = placeClan("Clan", 1, {0, 0, 30}, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {8, 0, 0}});
    });
    // Copied before the first frame because start-up shortens the clan's own list. A Ref turns
    // false once its object is destroyed, which is how the loop below sees that units 2, 3 and 4
    // are gone.
    std::vector<Ref<EnemyController>> placed = clan->enemytroops;
    frames(1);
    ASSERT_EQ(clan->enemytroops.size(), 2u);
    EXPECT_EQ(clan->enemytroops[0], placed[0]);
    EXPECT_EQ(clan->enemytroops[1], placed[1]);
    for (std::size_t i = 2; i < 5; ++i) EXPECT_FALSE(placed[i]);
    EXPECT_FALSE(clan->vanquished);
}

// Stored count 0 and no standing tower: open from the first frame, without
// the battle win's delay, and dropped from the clans to beat.
class BeatenAtStartTest : public ClanTest, public ::testing::WithParamInterface<int> {};

TEST_P(BeatenAtStartTest, IsOpenFromTheFirstFrameAndNotCounted) {
    const int towerhealth = GetParam();
    store().setInt("NUM_TROOPS_ENEMY_1", 0);
    // The tower is placed with health 5, so only the stored 0 can make it count as fallen. Without
    // a tower the key is left unset.
    if (towerhealth > 0) store().setInt("NUM_TOWER_ENEMY_1", 0);
    load(2, towerhealth);
    EXPECT_TRUE(clan->vanquished);
    EXPECT_TRUE(landOpen(clan));
    EXPECT_TRUE(clan->enemytroops.empty());
    EXPECT_EQ(player->enemylands.size(), 2u); // told one frame later
    frames(1);
    EXPECT_EQ(player->enemylands.size(), 1u);
    EXPECT_EQ(player->enemylands[0].get(), other);
    EXPECT_FALSE(panelShown());
}
INSTANTIATE_TEST_SUITE_P(WithAndWithoutTower, BeatenAtStartTest, ::testing::Values(0, 5));

// No frame runs between the store changes and the second pair of calls, so the check must read the
// counts from the store at the time of the call.
TEST_F(ClanTest, TheWinCheckLineWithAndWithoutATower) {
    load(1, 3);
    Console::clearCaptured();
    EXPECT_FALSE(clan->winconditionmet());
    EXPECT_FALSE(other->winconditionmet());
    store().setInt("NUM_TROOPS_ENEMY_1", 0);
    store().setInt("NUM_TOWER_ENEMY_1", 0);
    // A count below zero must also pass, so the condition cannot be a plain comparison with 0.
    store().setInt("NUM_TROOPS_ENEMY_2", -1);
    EXPECT_TRUE(clan->winconditionmet());
    EXPECT_TRUE(other->winconditionmet());
    EXPECT_EQ(lines("wincondition"),
              (std::vector<std::string>{
                  "wincondition checks: enemy counts = 1 enemy towers destroyed = False. returning False",
                  "wincondition checks: enemy counts = 1 and no enemytowers. returning False",
                  "wincondition checks: enemy counts = 0 enemy towers destroyed = True. returning True",
                  "wincondition checks: enemy counts = -1 and no enemytowers. returning True"}));
}

// Each contact costs one troop. Of four, the first falls with the unit, the next two take the
// tower's health from 2 to 1 to 0, and one is left.
TEST_F(ClanTest, TheLastUnitKilledWithTheTowerStandingDoesNotWinTheTowersCollapseDoes) {
    load(1, 2);
    player->enemyResourceUnlockTime = 1;
    auto troops = army(4);
    touch(*unit(clan), *troops[0]);
    EXPECT_EQ(store().getInt("NUM_TROOPS_ENEMY_1"), 0);
    EXPECT_FALSE(clan->vanquished);
    EXPECT_EQ(player->enemylands.size(), 2u);
    EnemyTower& tower = *clan->enemytowers;
    touch(tower, *troops[1]);
    EXPECT_FALSE(clan->vanquished);
    touch(tower, *troops[2]);
    EXPECT_TRUE(clan->vanquished);
    EXPECT_EQ(player->enemylands.size(), 1u);
    EXPECT_FALSE(player->toolfight->activeSelf()); // the weapon is put away
    // The land opens after enemyResourceUnlockTime, not at once.
    EXPECT_FALSE(landOpen(clan));
    // The land must stay shut for 45 frames and be open by 55, so this holds only while a delay of
    // 1 runs out between those two. A different frame length in the fixture would need other
    // numbers here.
    frames(45);
    EXPECT_FALSE(landOpen(clan));
    frames(10);
    EXPECT_TRUE(landOpen(clan));
    EXPECT_EQ(store().getInt("NUM_TROOPS"), 1); // the troop that felled the tower died too
}

TEST_F(ClanTest, ATroopListedByUnitsOfTwoClansLeavesBothLists) {
    load(2);
    auto troops = army(3);
    // Entering the trigger directly only puts the troop on the unit's list. The single "killed a
    // troop" line at the end shows that just the later touch cost a life, taking the count from 3
    // to 2.
    unit(clan, 1)->onTriggerEnter(bodyOf(*troops[0]));
    unit(other)->onTriggerEnter(bodyOf(*troops[0]));
    unit(other)->onTriggerEnter(bodyOf(*troops[1]));
    touch(*unit(clan), *troops[0]);
    EXPECT_TRUE(unit(clan)->troopsinrange.empty());
    ASSERT_EQ(unit(other)->troopsinrange.size(), 1u);
    EXPECT_EQ(unit(other)->troopsinrange[0].get(), troops[1]);
    EXPECT_EQ(lines("killed a troop"), (std::vector<std::string>{"killed a troop. troopcount is now 2"}));
}

// Pools before the defeat, the panel line, and the pools after it. The line shows whole numbers
// while the pool loses the exact share: 60 % of 7 gold is 4.2, shown as 4, and 2.8 remains.
struct DefeatCase {
    float wood, gold;
    const char* text;
    float woodleft, goldleft;
};
class DefeatTest : public ClanTest, public ::testing::WithParamInterface<DefeatCase> {};

TEST_P(DefeatTest, TakesSixtyPercentShowsThePanelAndOkReturnsToTheOrigin) {
    const DefeatCase& c = GetParam();
    store().setFloat("WOOD", c.wood);
    store().setFloat("GOLD", c.gold);
    store().setFloat("FOOD", 11);
    // Three units against one troop: the contact leaves two units standing and no army, so the
    // result is a defeat and not a win.
    load(3);
    Ref<troopCtrl> last = army(1)[0];
    // Moved off the origin so that the return after OK can be told from never having moved.
    player->transform().setPosition({5, 0, 20});
    Console::clearCaptured();
    touch(*unit(clan), *last);
    EXPECT_EQ(lines("publisher analytics"),
              std::vector<std::string>{"publisher analytics: levelFail level=1, attempt=1"});
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(panel->titletext->text, "YOU LOSE");
    EXPECT_EQ(panel->upgradetext->text, c.text);
    EXPECT_EQ(panel->buttontext->text, "OK");
    EXPECT_FLOAT_EQ(player->woodpool(), c.woodleft);
    EXPECT_FLOAT_EQ(player->goldpool(), c.goldleft);
    EXPECT_FLOAT_EQ(player->foodpool(), 11); // nothing else is taken
    EXPECT_FALSE(player->controllongchar);
    // Losses stay recorded: the unit that fell is counted.
    EXPECT_EQ(store().getInt("NUM_TROOPS_ENEMY_1"), 2);
    // The click takes effect at once, with no frame in between. Until then the player has no
    // control.
    panel->upgradebutton->click();
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(player->controllongchar);
    EXPECT_EQ(player->transform().position(), vec3::zero);
    EXPECT_EQ(store().getInt("NUM_TROOPS_ENEMY_1"), 2);
    EXPECT_EQ(player->enemylands.size(), 2u);
}
// The largest case works out what is left with the same float steps, 1e38 less 60 % of it, because
// a rounded literal could differ.
INSTANTIATE_TEST_SUITE_P(Pools, DefeatTest,
                         ::testing::Values(DefeatCase{125, 7, "YOU LOST 75 wood and 4 gold", 50, 2.8f},
                                           DefeatCase{0, 0, "YOU LOST 0 wood and 0 gold", 0, 0},
                                           // Pools beyond an int: the line saturates, nothing overflows.
                                           DefeatCase{1e38f, 1e30f,
                                                      "YOU LOST 2147483647 wood and 2147483647 gold",
                                                      1e38f - 1e38f * 0.6f, 1e30f - 1e30f * 0.6f}));

// One unit meets one troop, so both sides reach zero in the same contact. The win has to take
// precedence over the defeat, and no panel appears because the other clan is still unbeaten.
TEST_F(ClanTest, TheContactThatEndsTheClanAndTheLastTroopIsAWin) {
    load(1);
    Ref<troopCtrl> last = army(1)[0];
    Console::clearCaptured();
    touch(*unit(clan), *last);
    EXPECT_TRUE(clan->vanquished);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(player->controllongchar);
    EXPECT_TRUE(lines("publisher analytics").empty());
    EXPECT_EQ(lines("killed a troop"), (std::vector<std::string>{"killed a troop. troopcount is now 0"}));
}

// Both clans hold one unit and the third troop survives, so the panel can only come from the win.
TEST_F(ClanTest, BeatingTheLastClanResetsAndShowsYouWin) {
    load(1);
    store().setFloat("WOOD", 30);
    auto troops = army(3);
    touch(*unit(other), *troops[0]);
    EXPECT_FALSE(panelShown());
    touch(*unit(clan), *troops[1]);
    EXPECT_TRUE(player->enemylands.empty());
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(panel->titletext->text, "YOU WIN");
    // The reset has put every clan and the pools back.
    EXPECT_EQ(store().getInt("NUM_TROOPS_ENEMY_1", -7), 1);
    // The default of -7 tells a missing key from a stored count. The expected 1 is the number of
    // units placed, not the 0 that the battle left.
    EXPECT_EQ(store().getInt("NUM_TROOPS_ENEMY_2", -7), 1);
    EXPECT_FLOAT_EQ(store().getFloat("WOOD", -1), 0);
}

TEST_F(ClanTest, AFightWithNoBarracksEndsWithOneWarningLine) {
    buildBattle([&] { clan = placeClan("Clan", 1, {0, 0, 30}, {{0, 0, 0}, {3, 0, 0}}); }, false);
    frames(1);
    troopCtrl* loose = placeTroop({0, 0, 0});
    Console::clearCaptured();
    touch(*unit(clan), *loose);
    EXPECT_EQ(
        Console::capturedTexts(LogLevel::Warning),
        (std::vector<std::string>{"Clan: a troop fell in battle but there is no barracks to count it"}));
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(store().getInt("NUM_TROOPS_ENEMY_1"), 1);
    // Runs on for a while so that anything the fight left pending also plays out without a
    // barracks.
    frames(200);
}

// An index of 0 means the clan takes the landindex of the plot above it, here 4. That happens only
// when the clan starts, which waits until Content becomes active.
TEST_F(ClanTest, AClanWithoutAnIndexTakesItsPlotsAndKeepsItsCountUnderIt) {
    store().setInt("NUM_TROOPS_ENEMY_4", 1);
    buildBattle([&] {
        Object* plot = world.createObject("Land4");
        plot->addComponent<LandPiece>()->landindex = 4;
        Object* content = world.createObject("Content", &plot->transform());
        content->setActive(false); // the plot is not bought yet
        clan = placeClan("Clan", 0, {0, 0, 30}, {{0, 0, 0}, {2, 0, 0}});
        // The clan goes under the inactive Content before the first frame runs. Otherwise it would
        // start at once, outside any plot.
        clan->transform().setParent(&content->transform());
        placeClan("Other", 9, {40, 0, 40}, {{0, 0, 0}}); // the win is not the last
    });
    frames(1);
    EXPECT_EQ(clan->enemylandindex, 0); // not created while its plot is locked
    world.find("Land4/Content")->setActive(true);
    frames(1);
    EXPECT_EQ(clan->enemylandindex, 4);
    EXPECT_EQ(clan->enemytroops.size(), 1u); // the stored count of its own key
    // The stored 1 had already cut the two placed units to one, so a single contact brings key 4
    // to 0.
    touch(*unit(clan), *army(2)[0]);
    EXPECT_EQ(store().getInt("NUM_TROOPS_ENEMY_4", -1), 0);
    EXPECT_FALSE(store().has("NUM_TROOPS_ENEMY_0"));
}

// No frame runs before the checks, so they must find plot 1 for Tutorial from its parents, as its
// own field is still 0. Hill names 1 itself and the two collide. Lake claims 4 units with one
// placed.
TEST_F(ClanTest, SceneChecksNameSharedIndicesAndUnitCountsThatDifferFromThePlacedUnits) {
    registerCombatComponents();
    buildBattle([&] {
        Object* plot = world.createObject("Land1");
        plot->addComponent<LandPiece>()->landindex = 1;
        Object* content = world.createObject("Content", &plot->transform());
        placeClan("Tutorial", 0, {0, 0, 30}, {{0, 0, 0}, {2, 0, 0}})
            ->transform()
            .setParent(&content->transform());
        placeClan("Hill", 1, {30, 0, 30}, {{0, 0, 0}});
        EnemyManager* few = placeClan("Lake", 3, {-30, 0, 30}, {{0, 0, 0}});
        few->thisnumbershouldbequaltoinitialenemycount = 4;
    });
    Console::clearCaptured();
    SceneChecks::run(world.roots()); // other rules may add their own lines
    EXPECT_EQ(
        lines("scene check every clan"),
        (std::vector<std::string>{
            "scene check every clan has its own enemylandindex: enemylandindex 1 is shared: "
            "Land1/Content/Tutorial, Hill",
            "scene check every clan starts with the units placed below it: "
            "thisnumbershouldbequaltoinitialenemycount is 4 but 1 units are placed below the clan: Lake"}));
}

} // namespace
