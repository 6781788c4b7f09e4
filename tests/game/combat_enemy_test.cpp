// Enemy units and towers: the detection list, the chase of detected troops and
// of troops in the territory, the walk home, the contact that kills both
// sides, and the tower's stored health with its parts breaking off as it falls.
#include "tests/game/battle_fixture.h"

#include "platform/animation/animator.h"

using namespace platform;
using namespace game;
using game::testing::BattleWorld;

namespace {

// The clan is set by each test inside the buildBattle callback, so unit() can be called only after
// that. A unit that dies leaves enemytroops, so the same index may then name another unit or throw
// from at(); tests that follow a unit through its death hold a Ref to it instead.
class EnemyTest : public BattleWorld {
protected:
    EnemyManager* clan = nullptr;
    EnemyController* unit(std::size_t i = 0) { return clan->enemytroops.at(i).get(); }
    static float speedOf(EnemyController& u) { return u.anim->getFloat("speed"); }
    // Height is dropped, so a body that settles a little on the ground does not count as having
    // moved away.
    static float flatDistance(Vec3 a, Vec3 b) { return distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z)); }
};

TEST_F(EnemyTest, ATroopIsListedOnceInOrderOfEntryAndLeavingRemovesIt) {
    buildBattle([&] { clan = placeClan("Clan", 1, {0, 0, 30}, {{0, 0, 0}}); });
    auto troops = army(3);
    frames(1);
    EnemyController& u = *unit();
    // Raw pointers in list order let one comparison check membership, order and the absence of
    // duplicates together.
    auto listed = [&] {
        std::vector<troopCtrl*> out;
        for (auto& t : u.troopsinrange) out.push_back(t.get());
        return out;
    };
    u.onTriggerEnter(bodyOf(*troops[1]));
    u.onTriggerEnter(bodyOf(*troops[0]));
    u.onTriggerEnter(bodyOf(*troops[1]));                         // again, without leaving
    u.onTriggerEnter(*player->object().getComponent<Collider>()); // the player: not a troop
    EXPECT_EQ(listed(), (std::vector<troopCtrl*>{troops[1], troops[0]}));
    u.onTriggerExit(bodyOf(*troops[1]));
    u.onTriggerExit(bodyOf(*troops[2])); // never listed
    EXPECT_EQ(listed(), (std::vector<troopCtrl*>{troops[0]}));
}

// Both troops stand 6 units from the unit's home, one on each side, so distance cannot decide the
// target and the order of entry must.
TEST_F(EnemyTest, TheUnitChasesTheEarliestListedTroopWithinItsTerritory) {
    buildBattle([&] { clan = placeClan("Clan", 1, {0, 0, 30}, {{0, 0, 0}}); });
    auto troops = army(2);
    for (troopCtrl* t : troops) t->player = nullptr; // they stand where they are put
    troops[0]->transform().setPosition({-6, 0, 30});
    troops[1]->transform().setPosition({6, 0, 30});
    frames(2);
    EnemyController& u = *unit();
    u.onTriggerEnter(bodyOf(*troops[1]));
    u.onTriggerEnter(bodyOf(*troops[0]));
    frames(25); // 0.5 s at 2 units a second
    EXPECT_EQ(u.target.get(), troops[1]);
    EXPECT_NEAR(u.transform().position().x, 1.0f, 0.1f);
    EXPECT_FLOAT_EQ(speedOf(u), 1);
    u.onTriggerExit(bodyOf(*troops[1]));
    // The same 25 frames, now toward x = -6, undo the one unit gained before, which is why x is
    // expected back at 0.
    frames(25);
    EXPECT_EQ(u.target.get(), troops[0]);
    EXPECT_NEAR(u.transform().position().x, 0.0f, 0.1f);
}

TEST_F(EnemyTest, TheUnitMeetsTroopsItDetectsOrThatStandInItsTerritoryAndElseWalksHome) {
    buildBattle([&] { clan = placeClan("Clan", 1, {0, 0, 30}, {{0, 0, 0}}); });
    troopCtrl* troop = army(1)[0];
    troop->player = nullptr;
    frames(2);
    EnemyController& u = *unit();
    // At the territory's edge (12 from home) with the troop farther out but detected: met.
    u.transform().setPosition({12, 0, 30});
    troop->transform().setPosition({15, 0, 30});
    frames(2);
    u.onTriggerEnter(bodyOf(*troop));
    // 20 frames are 0.4 s, or 0.8 units at speed 2: the unit should reach about 12.8, past the
    // 12.5 asked for and outside its own territory.
    frames(20);
    EXPECT_FLOAT_EQ(speedOf(u), 1);
    EXPECT_GT(u.transform().position().x, 12.5f);
    // Undetected (out of the volume) but inside the territory: met all the same.
    u.onTriggerExit(bodyOf(*troop));
    u.transform().setPosition({0, 0, 30});
    troop->transform().setPosition({-8, 0, 30});
    // 0.6 s of chase is about 1.2 units toward x = -8. The list is empty all the while, so the
    // target can come only from the search of the territory.
    frames(30);
    EXPECT_TRUE(u.troopsinrange.empty());
    EXPECT_EQ(u.target.get(), troop);
    EXPECT_LT(u.transform().position().x, -0.8f);
    // Neither detected nor in the territory: home, stopping within `radius`.
    u.transform().setPosition({12, 0, 30});
    troop->transform().setPosition({40, 0, 60});
    // 8 s at 2 units a second allow 16 units of travel, more than the 12 to walk, so the unit has
    // surely stopped by then.
    frames(400);
    EXPECT_FLOAT_EQ(speedOf(u), 0);
    const float left = flatDistance(u.transform().position(), u.orgpos);
    EXPECT_LE(left, u.radius);
    // One frame moves the unit 0.04 units, so a unit that halts on its first step inside the
    // radius is left less than 0.1 short of it. The lower bound would catch a unit that walks on
    // to the exact home point.
    EXPECT_GT(left, u.radius - 0.1f);
}

// The army has a single troop, so the one given up is the listed one. The test sends no
// onTriggerExit for it: the unit has to notice by itself, within a frame, that its entry is no
// longer a troop to chase.
TEST_F(EnemyTest, AListedTroopGivenUpAsAWorkerIsDroppedNotChased) {
    buildBattle([&] { clan = placeClan("Clan", 1, {0, 0, 30}, {{0, 0, 0}}); });
    troopCtrl* troop = army(1)[0];
    frames(1);
    EnemyController& u = *unit();
    u.onTriggerEnter(bodyOf(*troop));
    ASSERT_TRUE(barracks->trykillonetroop());
    frames(1);
    EXPECT_TRUE(u.troopsinrange.empty());
    // A chase would carry the unit about 1.2 units in these 30 frames, so staying within 0.01 of
    // home shows that there was none.
    frames(30);
    EXPECT_FLOAT_EQ(speedOf(u), 0);
    EXPECT_LT(flatDistance(u.transform().position(), u.orgpos), 0.01f);
}

TEST_F(EnemyTest, AContactKillsTheUnitAndTheTroopAndBothAreGoneThreeSecondsLater) {
    buildBattle([&] { clan = placeClan("Clan", 1, {0, 0, 30}, {{0, 0, 0}, {3, 0, 0}}); });
    auto troops = army(2);
    frames(1);
    // The Ref is taken before the contact because the dead unit leaves enemytroops at once, while
    // its object lives on for the fight and the fall. It tests false once the object is destroyed,
    // which the last checks rely on.
    Ref<EnemyController> u = unit();
    touch(*u, *troops[0]);
    EXPECT_TRUE(u->dead);
    EXPECT_TRUE(troops[0]->dead);
    EXPECT_EQ(store().getInt("NUM_TROOPS_ENEMY_1"), 1);
    EXPECT_EQ(store().getInt("NUM_TROOPS"), 1);
    EXPECT_EQ(clan->enemytroops.size(), 1u);
    // A kinematic body with its colliders off takes no further contacts, so the dying unit cannot
    // cost the player a second troop.
    EXPECT_TRUE(u->rbd->isKinematic);
    for (Collider* c : u->object().getComponents<Collider>()) EXPECT_FALSE(c->isEnabled());
    Ref<troopCtrl> fallen = troops[0];
    frames(49); // "fight" for one second
    EXPECT_NE(u->anim->currentStateName(), "Die");
    frames(2);
    EXPECT_EQ(u->anim->currentStateName(), "Die");
    // 49 + 2 + 100 frames make 151, or 3.02 s after the contact, just past the three seconds.
    frames(100);
    EXPECT_FALSE(u);
    EXPECT_FALSE(fallen);
    EXPECT_FALSE(panelShown()); // a troop is left
}

// The clan here has a tower and no units, so the tower's fall alone decides whether the clan is
// beaten. Tests that need a stored health write it before load(), because the tower takes it up
// while the battle is built.
class TowerTest : public EnemyTest {
protected:
    EnemyTower* tower() { return clan->enemytowers.get(); }
    // Flags are in the order of the tower's pieces, so tests can check which parts broke as well
    // as how many.
    std::vector<bool> broken() {
        std::vector<bool> out;
        for (auto& p : tower()->pieces) out.push_back(p->scattered);
        return out;
    }
    void load(int fullhealth, int parts = 5) {
        buildBattle([&] {
            clan = placeClan("Clan", 2, {0, 0, 30}, {}, fullhealth, parts);
            placeClan("Other", 9, {40, 0, 40}, {{0, 0, 0}}); // so the win is not the last one
        });
        frames(1);
    }
};

TEST_F(TowerTest, ATowerAtZeroIgnoresContactsAndTheTroopSurvives) {
    store().setInt("NUM_TOWER_ENEMY_2", 0);
    load(3);
    troopCtrl* troop = army(1)[0];
    EXPECT_FALSE(tower()->object().activeSelf());
    // The tower's object is inactive and would get no contact from physics, so the handler is
    // called directly. Stored health must stay at 0 rather than drop to -1.
    tower()->deathmanagement(troop);
    EXPECT_FALSE(troop->dead);
    EXPECT_EQ(store().getInt("NUM_TOWER_ENEMY_2"), 0);
}

TEST_F(TowerTest, ATowerOfThreeCostsExactlyThreeTroopsTheThirdCollapsingIt) {
    load(3);
    auto troops = army(4);
    for (int i = 0; i < 2; ++i) touch(*tower(), *troops[std::size_t(i)]);
    EXPECT_EQ(tower()->num->text, "1");
    EXPECT_TRUE(tower()->object().activeSelf());
    touch(*tower(), *troops[2]);
    EXPECT_EQ(tower()->num->text, "0");
    EXPECT_FALSE(tower()->object().activeSelf());
    for (Collider* c : tower()->object().getComponents<Collider>()) EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(troops[2]->dead);
    // A fourth troop reaching the handler after the collapse is spared. That leaves 4 - 3 = 1 in
    // NUM_TROOPS.
    tower()->deathmanagement(troops[3]);
    EXPECT_FALSE(troops[3]->dead);
    EXPECT_EQ(store().getInt("NUM_TROOPS"), 1);
    EXPECT_TRUE(clan->vanquished);
}

// The breaks are not evenly spaced: two hits take a fifth of the health and still break nothing,
// while hits five and six break a part each. The list pins these exact steps, so a change to the
// rounding of lost health into parts shows up here.
TEST_F(TowerTest, TenHealthAndFivePartsBreakAtHitsThreeFiveSixEightAndTen) {
    load(10);
    // Eleven troops for ten hits keep one alive to the end.
    auto troops = army(11);
    std::vector<int> breaksAt;
    std::size_t brokenBefore = 0;
    for (int hit = 1; hit <= 10; ++hit) {
        tower()->deathmanagement(troops[std::size_t(hit - 1)]);
        auto now = broken();
        const auto count = std::size_t(std::count(now.begin(), now.end(), true));
        if (count > brokenBefore) breaksAt.push_back(hit);
        // No single hit may break two parts at once, even where two breaks follow on successive
        // hits.
        EXPECT_LE(count, brokenBefore + 1) << "hit " << hit;
        brokenBefore = count;
    }
    EXPECT_EQ(breaksAt, (std::vector<int>{3, 5, 6, 8, 10}));
}

TEST_F(TowerTest, AfterARestartADamagedTowerShowsItsStoredHealthWithItsLostPartsOff) {
    store().setInt("NUM_TOWER_ENEMY_2", 4); // 6 of 10 lost: three parts off
    load(10);
    EXPECT_EQ(tower()->num->text, "4");
    // Six lost points give three parts, the same number that six live hits break in the test
    // above, so a restart and a fight must agree. Parts are lost from the front of the list.
    EXPECT_EQ(broken(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_TRUE(tower()->object().activeSelf());
    frames(1);
    for (auto& p : tower()->pieces) // broken parts fall at once, the rest stay held
        EXPECT_EQ(p->rigidbodies[0]->isKinematic, !p->scattered);
}

TEST_F(TowerTest, AfterARestartACollapsedTowerStaysHidden) {
    store().setInt("NUM_TOWER_ENEMY_2", 0);
    load(10);
    EXPECT_FALSE(tower()->object().activeSelf());
    // The parts count as broken even though the hidden tower never shows them falling in this run.
    EXPECT_EQ(broken(), std::vector<bool>(5, true));
}

TEST_F(TowerTest, TheResetRestoresFullHealth) {
    store().setInt("NUM_TOWER_ENEMY_2", 1);
    load(10);
    // The reset must reach both the store and the label of the tower already standing; a stored
    // value alone would leave the old 1 on display.
    player->resetvariables();
    EXPECT_EQ(store().getInt("NUM_TOWER_ENEMY_2"), 10);
    EXPECT_EQ(tower()->num->text, "10");
}

} // namespace
