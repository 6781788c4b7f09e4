// Player troops: steering toward their goal, gathering one hit per swing,
// building, the army answering the player's walks and building sites, and the
// fight and death.
#include "tests/game/troop_fixture.h"

#include <glm/gtc/quaternion.hpp>

#include "game/buildings/baracking.h"
#include "game/buildings/buildable.h"
#include "game/player/animalbehaviour.h"

using namespace platform;
using namespace game;
using game::testing::kFrame;
using game::testing::TroopWorld;

namespace {

class TroopTest : public TroopWorld {
protected:
    // The flat direction a troop is moving in.
    static Vec3 heading(troopCtrl& t) {
        // Velocity shows where the troop is being pushed at this moment, whereas a change of
        // position would also hold the path taken before its goal changed.
        Vec3 v = t.rbd->velocity();
        return normalizeOrZero(Vec3(v.x, 0, v.z));
    }
    // The cosine of the angle between the two flat directions: 1 means aligned, 0.99 allows about
    // 8 degrees and 0.999 less than 3. A zero vector gives 0 and so fails such checks.
    static float facingDot(const Transform& t, Vec3 along) {
        Vec3 f = t.forward();
        return glm::dot(normalizeOrZero(Vec3(f.x, 0, f.z)), normalizeOrZero(Vec3(along.x, 0, along.z)));
    }
    float wood() const { return player->woodpool(); }
};

TEST_F(TroopTest, AParkedTroopNeitherMovesNorAnimatesItsSpeed) {
    build();
    troopCtrl* parked = placeTroop({3, 0, 0}, true);
    frames(10); // settles on the ground
    // The position is taken after settling, so that the drop to the ground is not mistaken for
    // walking.
    Vec3 before = parked->transform().position();
    setWalking(true);
    frames(30);
    EXPECT_LT(distance(parked->transform().position(), before), 0.01f);
    EXPECT_FLOAT_EQ(parked->anim->getFloat("speed"), 0);
}

TEST_F(TroopTest, TheGoalIsThePlayerWhileWalkingElseResourceThenSiteThenPlayer) {
    struct Case {
        const char* what;
        bool walking, resource, site;
        Vec3 goal; // where the troop is pushed
    } cases[] = {
        {"walking: the player, whatever the goals", true, true, true, {0, 0, 0}},
        {"still with a resource and a site: the resource", false, true, true, {0, 0, 8}},
        {"still with a site: the site", false, false, true, {8, 0, 0}},
        {"still with nothing: the player", false, false, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh player and troop, so no goal or animation state carries over; the
        // objects are destroyed at the end of the pass for the same reason.
        build();
        player->dragspeed = 0; // the player stays at the origin while "walking"
        // The quarter turn puts the player's forward on the x axis, while the troop walks to the
        // origin along the diagonal. The two differ by at least 45 degrees, so a troop facing its
        // own path instead of the player's direction would fail.
        player->transform().setRotation(angleAxis(90, vec3::up));
        ResourcePoint* tree = placePoint({0, 0, 8});
        Object* site = world.createObject("Site");
        site->transform().setPosition({8, 0, 0});
        troopCtrl* troop = placeTroop({-4, 0, -4});
        frames(1);
        // The site has to be given first. Starting to build drops the current resource, so the
        // other order would leave the second case with a site and no resource.
        if (c.site) troop->startbuilding(&site->transform());
        if (c.resource) troop->startcollecting(tree);
        setWalking(c.walking);
        frames(20);
        Vec3 towards = normalizeOrZero(c.goal - troop->transform().position());
        towards = normalizeOrZero(Vec3(towards.x, 0, towards.z));
        // 0.95 allows about 18 degrees, enough for a troop still turning its velocity toward the
        // goal.
        EXPECT_GT(glm::dot(heading(*troop), towards), 0.95f) << c.what;
        // At a resource or site the troop faces its goal, else where the player faces.
        Vec3 facing = (c.walking || (!c.resource && !c.site)) ? player->transform().forward() : towards;
        EXPECT_GT(facingDot(troop->transform(), facing), 0.99f) << c.what;
        EXPECT_GT(troop->anim->getFloat("speed"), 1) << c.what;
        world.destroyImmediate(&troop->object());
        world.destroyImmediate(&tree->object());
        world.destroyImmediate(site);
        world.destroyImmediate(&player->object());
    }
}

TEST_F(TroopTest, WalkingClearsWonAndTroopsKeepPaceWithThePlayer) {
    build([](PLayerMoveCtrl& p) { p.dragspeed = 6; });
    troopCtrl* troop = placeTroop({1, 0, 0});
    frames(1);
    // Set by hand as a victory would leave it, so the walk is what has to clear it.
    troop->anim->setFloat("won", 1);
    setWalking(true, vec3::forward);
    frames(5 * 50); // five seconds at 6 units a second
    EXPECT_FLOAT_EQ(troop->anim->getFloat("won"), 0);
    // The difference is signed along the walk: a troop level with or ahead of the player passes
    // too. The player covers about 30 units, so a troop slower by only 5 percent would already be
    // 1.5 behind.
    float behind = player->transform().position().z - troop->transform().position().z;
    EXPECT_LT(behind, 1.5f) << "a troop runs a little faster than the player and catches up";
    EXPECT_NEAR(troop->anim->getFloat("speed"), 6, 0.5f);
    EXPECT_EQ(troop->anim->currentStateName(), "Run");
}

TEST_F(TroopTest, GatheringTwiceStartedTakesOneWorkerHitPerSwing) {
    build();
    upgrades->workerwoodperhit = 2;
    ResourcePoint* tree = placePoint({0, 0, 2});
    troopCtrl* troop = placeTroop({1, 0, 0});
    frames(1);
    troop->startcollecting(tree);
    // A second start must not subscribe a second hit handler; if it did, each swing would take 4
    // wood instead of 2 and the three loops below 12 instead of 6.
    troop->startcollecting(tree); // the player stopped, then started harvesting
    EXPECT_TRUE(troop->toolcut->activeSelf());
    EXPECT_FALSE(troop->toolfight->activeSelf());
    EXPECT_TRUE(troop->anim->getBool("chop"));
    float before = wood();
    // A chop loop lasts 1.4 s, so three take 4.2 s, about 210 frames. The two extra frames cover
    // the change into the state and are far too few for a fourth swing.
    frames(int(3 * 1.4f / kFrame) + 2); // three whole chop loops, and the entry frames
    EXPECT_EQ(troop->anim->currentStateName(), "Chop");
    EXPECT_FLOAT_EQ(wood() - before, 3 * 2.0f);
    EXPECT_FLOAT_EQ(tree->availableresource, 100 - 3 * 2.0f);
    troop->endcollecting();
    EXPECT_FALSE(troop->toolcut->activeSelf());
    EXPECT_TRUE(troop->toolfight->activeSelf());
    EXPECT_EQ(troop->resource, nullptr);
    // An empty OnHit shows that one endcollecting undoes both starts.
    EXPECT_TRUE(troop->OnHit.empty());
}

TEST_F(TroopTest, AnEmptiedPointEndsTheGatheringAtTheNextSwing) {
    build();
    // The point holds a single unit of wood, so one hit empties it.
    ResourcePoint* tree = placePoint({0, 0, 2}, false, 1);
    troopCtrl* troop = placeTroop({1, 0, 0});
    frames(1);
    troop->startcollecting(tree);
    troop->OnHit(); // takes the last wood; the point vanishes
    EXPECT_FLOAT_EQ(wood(), 1);
    // 0.2 s is well short of a whole swing, so no hit comes from the animation and the test alone
    // decides when the next one lands.
    frames(10);
    EXPECT_EQ(troop->resource, nullptr);
    EXPECT_FALSE(troop->OnHit.empty()) << "still subscribed until the next swing";
    // This swing finds the point gone: it gives no wood, and it does the clean-up that
    // endcollecting would do, down to the tools and the chop flag.
    troop->OnHit();
    EXPECT_TRUE(troop->OnHit.empty());
    EXPECT_FALSE(troop->anim->getBool("chop"));
    EXPECT_FALSE(troop->toolcut->activeSelf());
    EXPECT_TRUE(troop->toolfight->activeSelf());
    EXPECT_FLOAT_EQ(wood(), 1);
}

TEST_F(TroopTest, AFoodHitMakesTheAnimalFlinchAndAWoodHitNever) {
    struct Case {
        bool food;
        bool flinches;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        build();
        ResourcePoint* point = placePoint({0, 0, 3}, c.food);
        // The wood point gets an AnimalBehaviour as well, so the two cases differ in the food flag
        // alone.
        auto* animal = point->object().addComponent<AnimalBehaviour>();
        animal->stuntime = 1;
        troopCtrl* troop = placeTroop({0, 0, 0});
        frames(1);
        // Cleared after the first frame, so that any stun seen later comes from the hit.
        animal->stun = 0;
        troop->startcollecting(point);
        Console::clearCaptured();
        troop->OnHit();
        EXPECT_EQ(animal->stun > 0, c.flinches) << (c.food ? "food" : "wood");
        EXPECT_TRUE(Console::capturedTexts().empty()) << "a troop's food hit writes no line";
        EXPECT_FLOAT_EQ(c.food ? player->foodpool() : player->woodpool(), 1);
        // The pools are emptied because each pass expects exactly 1; an amount left over from the
        // first could blur the second.
        player->setfoodpool(0);
        player->setwoodpool(0);
        world.destroyImmediate(&troop->object());
        world.destroyImmediate(&point->object());
        world.destroyImmediate(&player->object());
    }
}

TEST_F(TroopTest, BuildingDisplacesGatheringAndStopsCleanly) {
    build();
    ResourcePoint* tree = placePoint({0, 0, 3});
    Object* site = world.createObject("Site");
    troopCtrl* troop = placeTroop({1, 0, 0});
    frames(1);
    troop->startcollecting(tree);
    troop->startbuilding(&site->transform());
    EXPECT_EQ(troop->resource, nullptr);
    EXPECT_EQ(troop->buildtarget, site);
    EXPECT_FALSE(troop->anim->getBool("chop"));
    EXPECT_TRUE(troop->anim->getBool("build"));
    // Only endcollecting or a swing at an emptied point swaps the tools back. Being displaced by
    // building does not, so the cutting tool stays in hand.
    EXPECT_TRUE(troop->toolcut->activeSelf()) << "the tools stay as they were";
    frames(3);
    EXPECT_EQ(troop->anim->currentStateName(), "Build");
    troop->stopbuilding();
    EXPECT_EQ(troop->buildtarget, nullptr);
    EXPECT_FALSE(troop->anim->getBool("build"));
}

// The player's side of the army: a walk ends every troop's gathering, the stop
// after it deals the points round the player out, entering an unfinished site
// sends every troop to build and leaving it, or the wood running dry while
// paying, calls them back.
TEST_F(TroopTest, TheArmyAnswersThePlayersWalksAndBuildingSites) {
    build();
    ResourcePoint* near1 = placePoint({3, 0, 0});
    ResourcePoint* near2 = placePoint({-3, 0, 0});
    // At 30 units this point is too far to be dealt out. Starting the troops on it means that any
    // near point they hold later was given to them by the player's stop.
    ResourcePoint* far = placePoint({30, 0, 0});
    Object* barracksObject = world.createObject("Barracks");
    barracksObject->setActive(false); // only its troop list is used here
    Baracking::instance = barracksObject->addComponent<Baracking>();
    std::vector<troopCtrl*> army;
    for (Vec3 at : {Vec3(0, 0, 2), Vec3(1, 0, 2), Vec3(-1, 0, 2)}) {
        army.push_back(placeTroop(at));
        Baracking::instance->troops.push_back(army.back());
    }
    Object* siteObject = world.createObject("Site");
    // The site lies 40 units from the player, so physics brings no contact of its own and the
    // trigger calls below are the only ones.
    siteObject->transform().setPosition({0, 0, -40});
    auto* site = siteObject->addComponent<Buildable>();
    site->buildcost = 50;
    site->drainrate = 10;
    site->costindex = 9;
    frames(1);
    for (troopCtrl* t : army) t->startcollecting(far);

    setWalking(true);
    frames(2);
    for (troopCtrl* t : army) {
        EXPECT_EQ(t->resource, nullptr) << "a walk ends the gathering";
        EXPECT_FALSE(t->anim->getBool("chop"));
    }
    setWalking(false);
    frames(2);
    ASSERT_TRUE(army[0]->resource && army[1]->resource && army[2]->resource);
    // Three troops share two points, so the first and third get the same one and the second gets
    // the other. Which near point comes first is left open.
    EXPECT_EQ(army[0]->resource, army[2]->resource) << "dealt out in turn";
    EXPECT_NE(army[0]->resource, army[1]->resource);
    for (troopCtrl* t : army) EXPECT_TRUE(t->resource == near1 || t->resource == near2);

    Collider& body = *player->object().getComponent<Collider>();
    // A drain rate of 10 a second takes 0.2 wood per frame of 0.02 s, so 1 wood lasts five steps.
    // The other five calls check that paying with an empty pool neither goes below 0 nor sends the
    // troops back to work.
    player->setwoodpool(1);
    site->onTriggerEnter(body);
    for (troopCtrl* t : army) {
        EXPECT_EQ(t->buildtarget, siteObject);
        EXPECT_EQ(t->resource, nullptr) << "building displaces gathering";
        EXPECT_TRUE(t->anim->getBool("build"));
    }
    for (int i = 0; i < 10; ++i) site->onTriggerStay(body); // 0.2 wood a step: dry after five
    EXPECT_FLOAT_EQ(player->woodpool(), 0);
    for (troopCtrl* t : army) {
        EXPECT_EQ(t->buildtarget, nullptr) << "no wood, no building";
        EXPECT_FALSE(t->anim->getBool("build"));
    }
    // The pool is still 0 here and the troops are sent all the same: entering does not look at the
    // wood, so it is the steps of staying that call them back.
    site->onTriggerEnter(body);
    EXPECT_EQ(army[1]->buildtarget, siteObject);
    site->onTriggerExit(body);
    for (troopCtrl* t : army) EXPECT_EQ(t->buildtarget, nullptr) << "leaving calls them back";
    // The instance is shared by the whole process and this barracks belongs to the test's world,
    // so it is cleared before a later test can find it.
    Baracking::instance = nullptr;
}

TEST_F(TroopTest, ADyingTroopFightsThenFallsAndKeepsFacingItsKiller) {
    build();
    troopCtrl* troop = placeTroop({2, 0, 0});
    frames(10);
    const Vec3 killer{2, 0, 5};
    // The second argument is the length of the fight in seconds. After 2 + 30 frames, 0.64 s, the
    // troop still fights; another 30 make 1.24 s and it has fallen.
    troop->die(killer, 1);
    EXPECT_TRUE(troop->dead);
    EXPECT_TRUE(troop->rbd->isKinematic);
    for (Collider* c : troop->object().getComponents<Collider>()) EXPECT_FALSE(c->isEnabled());
    frames(2);
    EXPECT_EQ(troop->anim->currentStateName(), "Fight");
    setWalking(true, vec3::right); // the player walks off; the troop stays turned to its killer
    frames(30);
    EXPECT_GT(facingDot(troop->transform(), killer - troop->transform().position()), 0.999f);
    EXPECT_EQ(troop->anim->currentStateName(), "Fight");
    frames(30); // past the fight's second
    EXPECT_EQ(troop->anim->currentStateName(), "Die");
    frames(100);
    EXPECT_EQ(troop->anim->currentStateName(), "Die") << "a death stays down";
}

TEST_F(TroopTest, LookatmeTurnsInTheGroundPlane) {
    build();
    troopCtrl* troop = placeTroop({0, 0, 0}, true);
    frames(1);
    // The point is 7 units up, so a troop turned straight at it would tip backwards. Ignoring
    // height leaves a pure turn toward negative x.
    troop->lookatme({-3, 7, 0});
    frames(1);
    EXPECT_GT(facingDot(troop->transform(), {-1, 0, 0}), 0.999f);
    EXPECT_NEAR(troop->transform().forward().y, 0, 1e-5);
}

} // namespace
