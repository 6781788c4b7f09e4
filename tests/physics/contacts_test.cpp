// Trigger and collision reports: when they come, to whom, and which pairs meet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/layers.h"
#include "tests/physics/physics_fixture.h"

using namespace platform;
using physics_testing::kStep;
using physics_testing::PhysicsTest;

namespace {

// The zone is a static trigger spanning x from -1 to 1, and the walker is a kinematic box carried
// from x = -3 to about 3 in 60 steps of 0.1, so it passes right through. By geometry alone it
// first overlaps at step index 17 (x = -1.2) and is clear again at index 42 (x = 1.3), which
// leaves 24 stays; the bound of 20 leaves slack at both edges.
TEST_F(PhysicsTest, TriggerReportsEnterOnceStayEveryStepExitOnce) {
    Object* zone = make("zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    Object* walker = make("walker", {-3, 0, 0});
    box(walker, {0.5f, 0.5f, 0.5f});
    Rigidbody* rb = body(walker, true);

    std::vector<std::string> perStep;
    for (int i = 0; i < 60; ++i) {
        // The target is taken from where the walker stands now, so the moves add up from step to
        // step.
        rb->movePosition(walker->transform().position() + Vec3(0.1f, 0, 0));
        log.clear();
        step();
        std::string s;
        // Keep only the lines the zone recorded and cut its name and the space, five characters;
        // the walker records the same contacts under its own name.
        for (auto& l : log)
            if (l.rfind("zone ", 0) == 0) s += l.substr(5) + ";";
        perStep.push_back(s);
    }
    // Both sides hear it; the walker's extent (0.25) meets the zone's (1) between x = -1.25 and 1.25.
    int enters = 0, stays = 0, exits = 0, firstEnter = -1, exitAt = -1;
    // A step's text must equal one single report, so a step carrying both an enter and a stay
    // would count as neither and the totals below would fail.
    for (int i = 0; i < int(perStep.size()); ++i) {
        if (perStep[std::size_t(i)] == "trigger-enter walker;") ++enters, firstEnter = i;
        if (perStep[std::size_t(i)] == "trigger-stay walker;") ++stays;
        if (perStep[std::size_t(i)] == "trigger-exit walker;") ++exits, exitAt = i;
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(stays, exitAt - firstEnter - 1); // a stay on every step in between
    EXPECT_GT(stays, 20);
    for (int i = 0; i < int(perStep.size()); ++i) {
        if (i < firstEnter || i > exitAt) {
            EXPECT_EQ(perStep[std::size_t(i)], "") << "step " << i;
        }
    }
}

// Each case starts with the troop inside the zone, takes it out of the simulation in one way, and
// expects silence on both sides. Walking out is different: both colliders are still in play then,
// and an exit comes.
TEST_F(PhysicsTest, LeavingPhysicsWhileTouchingReportsNoExit) {
    enum class Leave { DisableCollider, DeactivateObject, DestroyObject, DestroyCollider, ZeroScale };
    for (Leave how : {Leave::DisableCollider, Leave::DeactivateObject, Leave::DestroyObject,
                      Leave::DestroyCollider, Leave::ZeroScale}) {
        // Replacing the world destroys the previous one with its objects, so no pointer from the
        // last round may be used. The recorders write to the fixture's log, which carries over and
        // has to be emptied by hand.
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
        step(3);
        EXPECT_EQ(count("zone trigger-exit troop"), 0) << int(how);
        EXPECT_EQ(count("troop trigger-exit zone"), 0) << int(how);
        // Unlike after a destroy, c and troop can still be used here. Both calls run in either
        // case, one of them setting what already holds, and the log still has the first enter, so
        // the new one makes two.
        if (how == Leave::DisableCollider || how == Leave::ZeroScale) {
            c->setEnabled(true);
            troop->transform().setLocalScale({1, 1, 1});
            step();
            EXPECT_EQ(count("zone trigger-enter troop"), 2); // back in: a fresh enter
        }
    }
}

TEST_F(PhysicsTest, PairRules) {
    // Two triggers, or two static colliders, report nothing; a kinematic body counts as a body.
    Object* zoneA = make("zoneA", {0, 0, 0});
    box(zoneA, {2, 2, 2}, true);
    Object* zoneB = make("zoneB", {0.5f, 0, 0});
    box(zoneB, {2, 2, 2}, true);
    body(zoneB);
    Object* rock = make("rock", {0, 0.5f, 0});
    box(rock);
    // The lift's top face and the rock's bottom face both lie at y = 0, so the two merely touch,
    // and that is enough for a collision report.
    Object* lift = make("lift", {0, -0.5f, 0});
    box(lift);
    body(lift, true);
    step(2);
    EXPECT_EQ(count("zoneA trigger-enter zoneB"), 0);
    EXPECT_EQ(count("zoneA trigger-enter rock"), 0);
    EXPECT_EQ(count("zoneA trigger-enter lift"), 1);
    EXPECT_EQ(count("lift trigger-enter zoneA"), 1);
    EXPECT_EQ(count("zoneB trigger-enter rock"), 1);
    EXPECT_EQ(count("lift collision-enter rock"), 1);
    EXPECT_EQ(count("rock collision-enter lift"), 1);
}

TEST_F(PhysicsTest, ReportsReachTheBodyObjectAndTeleportsReportAtOnce) {
    Object* zone = make("zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    Object* troop = make("troop", {10, 0, 0});
    body(troop);
    Object* feet = make("feet", {10, 0, 0});
    // The enter expected after the teleport needs the feet to stand where the troop stands, so
    // parenting has to keep the world position rather than read (10, 0, 0) as an offset from the
    // troop.
    feet->transform().setParent(&troop->transform());
    box(feet, {0.5f, 0.5f, 0.5f});
    step();
    EXPECT_TRUE(log.empty());
    troop->transform().setPosition({0, 0, 0}); // teleport
    step();
    EXPECT_EQ(count("zone trigger-enter feet"), 1);
    EXPECT_EQ(count("feet trigger-enter zone"), 1);
    EXPECT_EQ(count("troop trigger-enter zone"), 1);
    EXPECT_NEAR(troop->transform().position().x, 0, 1e-5);
}

// Body and arm advance to z = 3 together. The body's box reaches the wall's face at z = 2.5 after
// about 20 steps and, being kinematic, goes on into it; the arm's sphere reaches the zone after
// about 23.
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
    // The ray starts at x = 5 and meets the sphere's surface at x = 2.25, hence 2.75. The last
    // argument keeps triggers out; otherwise the zone's face at x = 2.5 would be the nearer hit.
    ASSERT_TRUE(
        physics().raycast({armAt + Vec3(3, 0, 0), {-1, 0, 0}}, kUnlimitedDistance, hit, kAllLayers, false));
    EXPECT_EQ(hit.collider->object().name(), "arm");
    EXPECT_NEAR(hit.distance, 2.75f, 1e-3);
}

} // namespace
