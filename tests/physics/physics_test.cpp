/*
 * Runs small scenes one fixed step at a time and checks contact reports, body motion, spatial
 * queries, settings and repeatability. Each test builds its objects with make, box and body,
 * advances them with step, and then reads either the shared log or the poses and velocities. The
 * expected numbers follow from the box sizes, the step length and the motion per step, so changing
 * a size or a position means working them out again. Tests that replace the world must also clear
 * the log and drop their old object pointers, since the log lives in the fixture and the objects
 * in the world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/console.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace platform;

namespace {

// Speeds and falls expected below are worked out from this length, for example a move of 0.1 in
// one step reads as a speed of 5.
constexpr float kStep = 0.02f;

// Writes every report it gets as "<own object> <report> <other object>".
struct Recorder : Behaviour {
    // Points at the fixture's log, not at anything in the world, so it stays valid when a test
    // swaps in a new world.
    std::vector<std::string>* log = nullptr;
    void note(const char* what, Collider& other) {
        if (log) log->push_back(object().name() + " " + what + " " + other.object().name());
    }
    void onTriggerEnter(Collider& o) override { note("trigger-enter", o); }
    void onTriggerStay(Collider& o) override { note("trigger-stay", o); }
    void onTriggerExit(Collider& o) override { note("trigger-exit", o); }
    void onCollisionEnter(const Collision& c) override { note("collision-enter", *c.collider); }
    void onCollisionExit(const Collision& c) override { note("collision-exit", *c.collider); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier test may have set before the physics world reads its settings.
        Settings::global().reset();
        registerPhysicsComponents();
    }
    void TearDown() override { Settings::global().reset(); }

    // One frame of exactly one fixed step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world->runFrame(kStep);
    }
    // The first call on a new world makes its physics world, which is when the settings are read
    // and complaints about them reach the console.
    PhysicsWorld& physics() { return world->system<PhysicsWorld>(); }

    Object* make(const char* name, Vec3 at, const char* layer = "Default") {
        Object* o = world->createObject(name);
        o->transform().setPosition(at);
        o->setLayer(layerFromName(layer));
        o->addComponent<Recorder>()->log = &log;
        return o;
    }
    BoxCollider* box(Object* o, Vec3 size = {1, 1, 1}, bool trigger = false) {
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    Rigidbody* body(Object* o, bool kinematic = false) {
        auto* rb = o->addComponent<Rigidbody>();
        rb->useGravity = false;
        rb->isKinematic = kinematic;
        return rb;
    }
    // Matches whole lines, so "zone trigger-enter arm" is not counted when asking for another
    // object or another report.
    int count(const std::string& line) const { return int(std::count(log.begin(), log.end(), line)); }

    std::unique_ptr<World> world = std::make_unique<World>();
    std::vector<std::string> log;
};

// A kinematic walker crosses a static trigger from x = -3 to about 3. The log is emptied before
// each step, so every entry of perStep holds just what that one step reported to the zone.
TEST_F(PhysicsTest, TriggerReportsEnterOnceStayEveryStepExitOnce) {
    Object* zone = make("zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    Object* walker = make("walker", {-3, 0, 0});
    box(walker, {0.5f, 0.5f, 0.5f});
    Rigidbody* rb = body(walker, true);

    std::vector<std::string> perStep;
    for (int i = 0; i < 60; ++i) {
        rb->movePosition(walker->transform().position() + Vec3(0.1f, 0, 0));
        log.clear();
        step();
        std::string s;
        for (auto& l : log)
            if (l.rfind("zone ", 0) == 0) s += l.substr(5) + ";";
        perStep.push_back(s);
    }
    // Both sides hear it; the walker's extent (0.25) meets the zone's (1) between x = -1.25 and 1.25.
    int enters = 0, stays = 0, exits = 0, firstEnter = -1, exitAt = -1;
    for (int i = 0; i < int(perStep.size()); ++i) {
        if (perStep[std::size_t(i)] == "trigger-enter walker;") ++enters, firstEnter = i;
        if (perStep[std::size_t(i)] == "trigger-stay walker;") ++stays;
        if (perStep[std::size_t(i)] == "trigger-exit walker;") ++exits, exitAt = i;
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    // With the enter at index 17 and the exit at index 42, as the sizes suggest, this gives 42 -
    // 17 - 1 = 24 stays. The indices are taken from the run itself, so the check does not depend
    // on the exact step of first contact.
    EXPECT_EQ(stays, exitAt - firstEnter - 1); // a stay on every step in between
    EXPECT_GT(stays, 20);
    for (int i = 0; i < int(perStep.size()); ++i) {
        if (i < firstEnter || i > exitAt) {
            EXPECT_EQ(perStep[std::size_t(i)], "") << "step " << i;
        }
    }
}

// An object that leaves physics altogether is dropped without a farewell, so game code that keeps
// a list of who is inside cannot count on an exit for these five cases.
TEST_F(PhysicsTest, LeavingPhysicsWhileTouchingReportsNoExit) {
    enum class Leave { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider, ZeroScale };
    for (Leave how : {Leave::DisableCollider, Leave::DeactivateObject, Leave::DestroyObject,
                      Leave::DestroyCollider, Leave::ZeroScale}) {
        world = std::make_unique<World>();
        log.clear();
        Object* zone = make("zone", {0, 0, 0});
        box(zone, {2, 2, 2}, true);
        Object* troop = make("troop", {0, 0, 0});
        BoxCollider* c = box(troop);
        body(troop);
        step();
        ASSERT_EQ(count("zone trigger-enter troop"), 1);
        switch (how) {
        case Leave::DisableCollider:
            c->setEnabled(false);
            break;
        case Leave::DeactivateObject:
            troop->setActive(false);
            break;
        case Leave::DestroyObject:
            world->destroy(troop);
            break;
        case Leave::DestroyCollider:
            world->destroy(c);
            break;
        case Leave::ZeroScale:
            troop->transform().setLocalScale({0, 0, 0});
            break;
        }
        // More than one step is run so that an exit delivered late would be caught too.
        step(3);
        // The number printed on failure is the place in Leave, from 0 for DisableCollider to 4 for
        // ZeroScale.
        EXPECT_EQ(count("zone trigger-exit troop"), 0) << int(how);
        EXPECT_EQ(count("troop trigger-exit zone"), 0) << int(how);
        if (how == Leave::DisableCollider || how == Leave::ZeroScale) {
            c->setEnabled(true);
            troop->transform().setLocalScale({1, 1, 1});
            step();
            EXPECT_EQ(count("zone trigger-enter troop"), 2); // back in: a fresh enter
        }
    }
}

// All four objects meet near the origin, so what decides each report is the kind of pair, not the
// distance. zoneA and rock have no body, zoneB has a dynamic one and lift a kinematic one; a pair
// needs at least one body and at most one trigger to report.
TEST_F(PhysicsTest, PairRules) {
    // Two triggers, or two static colliders, report nothing; a kinematic body counts as a body.
    Object* zoneA = make("zoneA", {0, 0, 0});
    box(zoneA, {2, 2, 2}, true);
    Object* zoneB = make("zoneB", {0.5f, 0, 0});
    box(zoneB, {2, 2, 2}, true);
    body(zoneB);
    Object* rock = make("rock", {0, 0.5f, 0});
    box(rock);
    Object* lift = make("lift", {0, -0.5f, 0});
    box(lift);
    body(lift, true);
    // Two steps, so that an enter repeated on the second one would raise a count to 2.
    step(2);
    EXPECT_EQ(count("zoneA trigger-enter zoneB"), 0);
    EXPECT_EQ(count("zoneA trigger-enter rock"), 0);
    EXPECT_EQ(count("zoneA trigger-enter lift"), 1);
    EXPECT_EQ(count("lift trigger-enter zoneA"), 1);
    EXPECT_EQ(count("zoneB trigger-enter rock"), 1);
    EXPECT_EQ(count("lift collision-enter rock"), 1);
    EXPECT_EQ(count("rock collision-enter lift"), 1);
}

// The troop has the body but no collider, and the feet have the collider but no body. The zone is
// told of the feet, the collider's object, while both the feet and the troop hear about the zone.
TEST_F(PhysicsTest, ReportsReachTheBodyObjectAndTeleportsReportAtOnce) {
    Object* zone = make("zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    Object* troop = make("troop", {10, 0, 0});
    body(troop);
    Object* feet = make("feet", {10, 0, 0});
    feet->transform().setParent(&troop->transform());
    box(feet, {0.5f, 0.5f, 0.5f});
    step();
    EXPECT_TRUE(log.empty());
    // Setting the transform jumps the body with its child from x = 10 to 0 with no path in
    // between; the next step must find the overlap at the new place and must not pull the body
    // back.
    troop->transform().setPosition({0, 0, 0}); // teleport
    step();
    EXPECT_EQ(count("zone trigger-enter feet"), 1);
    EXPECT_EQ(count("feet trigger-enter zone"), 1);
    EXPECT_EQ(count("troop trigger-enter zone"), 1);
    EXPECT_NEAR(troop->transform().position().x, 0, 1e-5);
}

// Two colliders share one body but keep their own names in the reports of others: the zone meets
// only the arm at x = 2, the wall only the troop's box at x = 0.
TEST_F(PhysicsTest, ABodysSeveralCollidersEachReportAsThemselves) {
    Object* troop = make("troop", {0, 0, 0});
    box(troop);
    Rigidbody* rb = body(troop, true);
    Object* arm = make("arm", {2, 0, 0});
    arm->transform().setParent(&troop->transform());
    arm->addComponent<SphereCollider>()->radius = 0.25f;
    Object* zone = make("zone", {2, 0, 3});
    box(zone, {1, 1, 1}, true);
    Object* wall = make("wall", {0, 0, 3});
    box(wall, {1, 1, 1});
    for (int i = 0; i < 30; ++i) {
        rb->movePosition(troop->transform().position() + Vec3(0, 0, 0.1f));
        step();
    }
    EXPECT_EQ(count("zone trigger-enter arm"), 1);
    EXPECT_EQ(count("zone trigger-enter troop"), 0);
    EXPECT_EQ(count("troop trigger-enter zone"), 1); // the body's object hears its arm's reports
    EXPECT_EQ(count("wall collision-enter troop"), 1);
    EXPECT_EQ(count("wall collision-enter arm"), 0);
    // A ray from the side (past the zone it stands in) meets the arm, not the body's box behind it.
    RaycastHit hit;
    Vec3 armAt = arm->transform().position();
    ASSERT_TRUE(
        physics().raycast({armAt + Vec3(3, 0, 0), {-1, 0, 0}}, kUnlimitedDistance, hit, kAllLayers, false));
    EXPECT_EQ(hit.collider->object().name(), "arm");
    EXPECT_NEAR(hit.distance, 2.75f, 1e-3);
}

// A force acts for one step only and is added again before each one. With a step of 0.02 the speed
// is multiplied by 0.96 and gains 0.1, so it settles where 0.04 v = 0.1, at 2.5. After 400 steps
// the remaining gap is far below the tolerance.
TEST_F(PhysicsTest, ConstantForceReachesTheSpeedForceMassAndDragGive) {
    Object* troop = make("troop", {0, 0, 0});
    box(troop);
    Rigidbody* rb = body(troop);
    rb->mass = 2;
    rb->drag = 2;
    rb->setFreezeRotation(true);
    for (int i = 0; i < 400; ++i) {
        rb->addForce({10, 0, 0});
        step();
    }
    // Each step: v = v(1 - drag·dt) + (F/m)·dt, which settles at F / (m·drag).
    EXPECT_NEAR(rb->velocity().x, 10.0f / (2 * 2), 1e-3);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-6);
    // Eight seconds at nearly 2.5 give close to 19 units, so the position really follows the
    // velocity.
    EXPECT_GT(troop->transform().position().x, 10);

    // Switching to kinematic has to drop the speed of 2.5 just reached, and forces and impulses
    // must then have no effect at all, which is why the comparisons are exact.
    rb->isKinematic = true;
    Vec3 at = troop->transform().position();
    for (int i = 0; i < 10; ++i) {
        rb->addForce({100, 0, 0});
        rb->addForce({100, 0, 0}, ForceMode::Impulse);
        step();
    }
    EXPECT_EQ(rb->velocity(), Vec3(0));
    EXPECT_EQ(troop->transform().position(), at);

    rb->isKinematic = false; // forces work again
    rb->addForce({10, 0, 0}, ForceMode::VelocityChange);
    step();
    // The speed change of 10 loses about 4 percent to drag in this step and ends near 9.6.
    EXPECT_GT(rb->velocity().x, 5);
}

// An impulse is divided by the mass, 8 / 4 = 2, while a velocity change is not and stays 3.
// Gravity does not depend on mass either and gives -9.81 * 0.2 = -1.962 after ten steps. The test
// sets no drag, so the tight tolerances also rely on a new body having none.
TEST_F(PhysicsTest, GravityAndImpulseModes) {
    Object* ball = make("ball", {0, 10, 0});
    box(ball);
    Rigidbody* rb = body(ball);
    rb->useGravity = true;
    rb->mass = 4;
    rb->addForce({8, 0, 0}, ForceMode::Impulse);
    rb->addForce({0, 0, 3}, ForceMode::VelocityChange);
    step(10);
    EXPECT_NEAR(rb->velocity().x, 2, 1e-4);
    EXPECT_NEAR(rb->velocity().z, 3, 1e-4);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 10 * kStep, 1e-3);
}

// Both bodies are dynamic, but one is driven by position and the other by a steady force towards
// it. The driven one has to win without being stopped, and the contact must hold throughout, or
// the enter counts would pass 1.
TEST_F(PhysicsTest, PositionMovedBodyPushesAForcedBodyAndBothReportEnter) {
    Object* player = make("player", {-3, 0, 0});
    box(player);
    Rigidbody* mover = body(player);
    mover->setFreezeRotation(true);
    Object* troop = make("troop", {1, 0, 0});
    box(troop);
    Rigidbody* pushed = body(troop);
    pushed->setFreezeRotation(true);
    for (int i = 0; i < 100; ++i) {
        // Each target starts from the place actually reached, so any ground lost to the contact is
        // not made up in one larger move later.
        mover->movePosition(player->transform().position() + Vec3(0.05f, 0, 0));
        pushed->addForce({-1, 0, 0});
        step();
    }
    EXPECT_EQ(count("player collision-enter troop"), 1);
    EXPECT_EQ(count("troop collision-enter player"), 1);
    // The mover won: it walked 2.5 units per 50 steps and shoved the troop along.
    EXPECT_GT(troop->transform().position().x, 1.2f);
    // Two unit boxes that touch have centres 1 apart; 0.9 allows a little overlap while the push
    // is being resolved.
    EXPECT_LT(player->transform().position().x, troop->transform().position().x - 0.9f);
    // A dynamic body does not read its moves as velocity, whereas a kinematic one does during the
    // step of the move.
    EXPECT_NEAR(mover->velocity().x, 0, 1e-4); // moves leave no momentum behind
}

// The ground's top is at y = 0, so a unit crate rests with its centre at 0.5. It falls 1.5 units
// in about 28 steps, and the remaining steps of the 150 give it time to settle. One enter and no
// exit mean that the resting contact neither flickers nor lapses once the crate is still.
TEST_F(PhysicsTest, BodyComesToRestOnGroundWithOneEnterAndMoveRotationTurnsFrozenBodies) {
    Object* ground = make("ground", {0, -0.5f, 0});
    box(ground, {20, 1, 20});
    Object* crate = make("crate", {0, 2, 0});
    box(crate);
    Rigidbody* rb = body(crate);
    rb->useGravity = true;
    rb->setFreezeRotation(true);
    step(150);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(count("crate collision-enter ground"), 1);
    EXPECT_EQ(count("crate collision-exit ground"), 0);

    // Freezing rotation keeps contacts and torques from turning the body, yet an explicit
    // moveRotation still has to turn it.
    rb->moveRotation(angleAxis(90, vec3::up));
    step();
    EXPECT_NEAR(angleBetween(crate->transform().rotation(), angleAxis(90, vec3::up)), 0, 0.1f);
}

// A kinematic body with nothing solid meets nothing; its moves, velocity and
// teleports still hold, also once a solid collider or a switch to dynamic
// brings it back into contact.
TEST_F(PhysicsTest, AKinematicBodyWithNothingSolidKeepsItsMovesAndTeleports) {
    // No collider is added at first, so the body has no shape that could touch anything.
    Object* part = make("part", {0, 0, 0});
    Rigidbody* rb = body(part, true);
    step();
    rb->movePosition({0.1f, 0, 0});
    step();
    EXPECT_NEAR(rb->velocity().x, 0.1f / kStep, 1e-3f);
    EXPECT_NEAR(part->transform().position().x, 0.1f, 1e-5f);
    // The velocity belongs to the step of the move: 0.1 / 0.02 = 5 there, and back to 0 in a step
    // without a new move.
    step();
    EXPECT_NEAR(rb->velocity().x, 0, 1e-5f);

    // Teleported, then given a solid collider: it is met where it stands.
    box(make("zone", {5, 0, 0}), {2, 2, 2}, true);
    part->transform().setPosition({5, 0, 0});
    // This step takes in the teleport while the body still has no shape; the box added afterwards
    // must appear at x = 5 and not at the position last simulated before it.
    step();
    box(part);
    step();
    EXPECT_EQ(count("zone trigger-enter part"), 1);

    // Teleported, then switched to dynamic: it falls from where it stands.
    Object* piece = make("piece", {20, 0, 0});
    Rigidbody* falling = body(piece, true);
    // A step before the teleport places the body at y = 0 first, so a stale position would show
    // after the switch to dynamic.
    step();
    piece->transform().setPosition({20, 10, 0});
    step();
    falling->isKinematic = false;
    falling->useGravity = true;
    step(10);
    EXPECT_NEAR(piece->transform().position().x, 20, 1e-4f);
    // Ten steps of gravity take it down by about 0.2, to near 9.8. Had it started from the old
    // height it would be below 0.
    EXPECT_GT(piece->transform().position().y, 8);
    EXPECT_LT(piece->transform().position().y, 10);
}

// No step is run in this test, so each query has to take in new colliders, moves, scales and
// disabling by itself.
TEST_F(PhysicsTest, OverlapSphere) {
    Object* pair = make("pair", {0, 0, 0});
    box(pair);
    pair->addComponent<SphereCollider>()->center = {0, 0.2f, 0};
    body(pair); // both colliders move with one body
    Object* zone = make("zone", {1, 0, 0}, "resource");
    box(zone, {1, 1, 1}, true);
    Object* far = make("far", {10, 0, 0});
    BoxCollider* farBox = box(far);
    // Joins the hits in the order returned, so comparing the text also checks the order and would
    // show a collider listed twice. Each name ends in a space, which the expected strings repeat.
    auto names = [&](std::vector<Collider*> cs) {
        std::string s;
        for (Collider* c : cs) s += c->object().name() + "/" + std::string(c->typeName()) + " ";
        return s;
    };
    // The zone's box begins at x = 0.5, inside the radius of 1, and is returned although it is a
    // trigger. The far box at x = 10 is out of reach.
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 1)),
              "pair/BoxCollider pair/SphereCollider zone/BoxCollider ");
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 1, ~layerMask({"resource"}))),
              "pair/BoxCollider pair/SphereCollider ");
    // A static collider follows its transform before a query, without a step.
    far->transform().setPosition({0, 0, 2});
    // The moved box ends at z = 2.5 and the query sphere begins at 2.4, so they overlap only at
    // the new position.
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 2.6f}, 0.2f)), "far/BoxCollider ");
    // Zero scale: gone from queries; back when scaled again.
    far->transform().setLocalScale({0, 1, 1});
    // One zero axis is enough to take the box out, even though the other two keep their size.
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 2.6f}, 0.2f)), "");
    far->transform().setLocalScale({1, 1, 1});
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 2.6f}, 0.2f)), "far/BoxCollider ");
    farBox->setEnabled(false);
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 2.6f}, 0.2f)), "");
}

// A collider's own raycast tests that shape alone, with no regard to walls or layers, while the
// world's raycast returns the nearest hit that the mask lets through.
TEST_F(PhysicsTest, RayAgainstOneColliderIgnoresNearerOnes) {
    Object* wall = make("wall", {0, 0, 2}, "building");
    box(wall, {4, 4, 0.5f});
    Object* target = make("target", {0, 0, 5});
    auto* sphere = target->addComponent<SphereCollider>();
    target->transform().setLocalScale({2, 2, 2}); // radius 1
    RaycastHit hit;
    // The direction is three units long, yet the distance must come back as 4 in world units: the
    // centre at z = 5 less the scaled radius of 1.
    ASSERT_TRUE(sphere->raycast({{0, 0, 0}, {0, 0, 3}}, kUnlimitedDistance, hit));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_NEAR(hit.distance, 4, 1e-3);
    EXPECT_NEAR(hit.point.z, 4, 1e-3);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3);
    // The surface is 4 away, so a limit of 3.5 ends the ray before it.
    EXPECT_FALSE(sphere->raycast({{0, 0, 0}, {0, 0, 1}}, 3.5f, hit));
    EXPECT_FALSE(sphere->raycast({{0, 0, 0}, {0, 0, -1}}, kUnlimitedDistance, hit));
    // The world ray stops at the wall unless the mask leaves its layer out.
    ASSERT_TRUE(physics().raycast({{0, 0, 0}, {0, 0, 1}}, kUnlimitedDistance, hit));
    EXPECT_EQ(hit.collider->object().name(), "wall");
    EXPECT_NEAR(hit.distance, 1.75f, 1e-3);
    // Taking the building layer out of the mask lets the ray pass the wall's near face at 2 - 0.25
    // = 1.75 and go on to the sphere.
    ASSERT_TRUE(physics().raycast({{0, 0, 0}, {0, 0, 1}}, kUnlimitedDistance, hit, ~layerMask({"building"})));
    EXPECT_EQ(hit.collider, sphere);
}

// The settings must be in place before the first physics() call, because the layer matrix is
// filled when the physics world is made.
TEST_F(PhysicsTest, LayerMatrixFromSettingsFiltersPairs) {
    SettingValue pairs;
    pairs.kind = SettingValue::Kind::List;
    // One entry of the setting is itself a list of two layer names.
    auto pair = [](const char* a, const char* b) {
        SettingValue p;
        p.kind = SettingValue::Kind::List;
        p.list = {SettingValue::ofString(a), SettingValue::ofString(b)};
        return p;
    };
    // Entry 0 switches off playertroop against itself. Entry 1 names an unknown layer, which
    // should produce one message giving its index and leave entry 0 in force.
    pairs.list = {pair("playertroop", "playertroop"), pair("playertroop", "nosuchlayer")};
    Settings::global().set("physics.ignoreLayerCollisions", pairs);
    Console::startCapture();
    // Drops lines captured earlier, so the size check counts only what making the physics world
    // prints.
    Console::clearCaptured();
    physics(); // made now, reading the settings
    Console::stopCapture();
    ASSERT_EQ(Console::captured().size(), 1u);
    EXPECT_NE(Console::captured()[0].text.find("physics.ignoreLayerCollisions entry 1"), std::string::npos);

    Object* a = make("a", {0, 0, 0}, "playertroop");
    box(a);
    body(a);
    Object* b = make("b", {0.5f, 0, 0}, "playertroop");
    box(b);
    body(b);
    Object* c = make("c", {-0.5f, 0, 0}, "Default");
    box(c, {1, 1, 1}, true);
    step();
    // a and b overlap by half a unit but share the ignored layer. c is on another layer and
    // reports both of them, although it meets b only face to face at x = 0.
    EXPECT_EQ(count("a collision-enter b"), 0);
    EXPECT_EQ(count("c trigger-enter a"), 1);
    EXPECT_EQ(count("c trigger-enter b"), 1);
    // The setter changes the matrix for pairs already overlapping.
    physics().setLayersCollide(layerFromName("playertroop"), layerFromName("Default"), false);
    log.clear();
    step();
    // Both colliders are still in the simulation, so ending their pair through the matrix does
    // report an exit, and no stay comes in the same step.
    EXPECT_EQ(count("c trigger-stay a"), 0);
    EXPECT_EQ(count("c trigger-exit a"), 1);
}

// Runs one scene twice from the same seed and compares the results exactly, so even a last-digit
// difference in a float or a changed order of reports fails the test.
TEST_F(PhysicsTest, SameSeedGivesSamePosesAndReports) {
    auto run = [&]() {
        // World, log and random state must all start afresh, or the second run would differ for
        // reasons outside the physics.
        world = std::make_unique<World>();
        log.clear();
        Random::seed(7);
        Object* ground = make("ground", {0, -0.5f, 0});
        box(ground, {30, 1, 30});
        std::vector<Object*> crates;
        for (int i = 0; i < 20; ++i) {
            Object* o =
                make(("crate" + std::to_string(i)).c_str(),
                     {Random::range(-2.0f, 2.0f), Random::range(1.0f, 6.0f), Random::range(-2.0f, 2.0f)});
            o->addComponent<SphereCollider>()->radius = Random::range(0.3f, 0.6f);
            body(o)->useGravity = true;
            crates.push_back(o);
        }
        step(120);
        std::vector<float> poses;
        for (Object* o : crates) {
            Vec3 p = o->transform().position();
            poses.insert(poses.end(), {p.x, p.y, p.z});
        }
        // The pair holds copies of the poses and of the log, which the next run clears.
        return std::make_pair(poses, log);
    };
    auto first = run();
    auto second = run();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // Two empty logs would also be equal; this makes sure that there were contacts to compare.
    EXPECT_FALSE(first.second.empty());
}

// A list of three numbers is taken as it is. A list of the wrong length or a value of another kind
// gives one console message and leaves gravity at -9.81 along y.
TEST_F(PhysicsTest, GravityFromSettings) {
    auto numbers = [](std::vector<double> xs) {
        SettingValue v;
        v.kind = SettingValue::Kind::List;
        for (double x : xs) v.list.push_back(SettingValue::ofNumber(x));
        return v;
    };
    struct Case {
        SettingValue value;
        Vec3 gravity;
        std::size_t errors;
    };
    for (const Case& c : {Case{numbers({0, -2, 0}), {0, -2, 0}, 0}, Case{numbers({1, 2}), {0, -9.81f, 0}, 1},
                          Case{SettingValue::ofString("down"), {0, -9.81f, 0}, 1}}) {
        // A physics world does not read its settings again, so each case needs a new world.
        world = std::make_unique<World>();
        Settings::global().set("physics.gravity", c.value);
        Console::startCapture();
        Console::clearCaptured();
        // This is the first physics() call on the new world, so it must come while the console is
        // being captured.
        EXPECT_EQ(physics().gravity(), c.gravity);
        Console::stopCapture();
        EXPECT_EQ(Console::captured().size(), c.errors);
    }
    // The world's gravity moves bodies that use it.
    Object* ball = make("ball", {0, 0, 0});
    box(ball);
    body(ball)->useGravity = true;
    // The world left from the last case has the default gravity; the setter replaces it at run
    // time, and ten steps give -2 * 0.2 = -0.4.
    physics().setGravity({0, -2, 0});
    step(10);
    EXPECT_NEAR(ball->getComponent<Rigidbody>()->velocity().y, -2 * 10 * kStep, 1e-4);
}

// Components are looked up by their type name, which works because SetUp registers them.
TEST_F(PhysicsTest, ComponentsAreRegisteredWithTheirFields) {
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider"})
        EXPECT_TRUE(ComponentRegistry::has(name)) << name;
    struct Names : FieldVisitor {
        std::string all;
        void visit(const char* n, FieldRef) override { all += std::string(n) + " "; }
    } v;
    // A collider made by the registry alone, attached to no object, must already be able to list
    // its fields.
    auto c = ComponentRegistry::create("CapsuleCollider");
    c->visitFields(v);
    // The names have to come one after another in just this order, so a new field between them or
    // a reordering breaks the match.
    EXPECT_NE(v.all.find("isTrigger center radius height direction"), std::string::npos) << v.all;
}

} // namespace
