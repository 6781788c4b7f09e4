// Bodies in motion: forces, gravity, impulses, position moves, rest and kinematic bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/layers.h"
#include "tests/physics/physics_fixture.h"

using namespace platform;
using physics_testing::kStep;
using physics_testing::PhysicsTest;

namespace {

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
    EXPECT_GT(troop->transform().position().x, 10);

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
    EXPECT_GT(rb->velocity().x, 5);
}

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
        mover->movePosition(player->transform().position() + Vec3(0.05f, 0, 0));
        pushed->addForce({-1, 0, 0});
        step();
    }
    EXPECT_EQ(count("player collision-enter troop"), 1);
    EXPECT_EQ(count("troop collision-enter player"), 1);
    // The mover won: it walked 2.5 units per 50 steps and shoved the troop along.
    EXPECT_GT(troop->transform().position().x, 1.2f);
    EXPECT_LT(player->transform().position().x, troop->transform().position().x - 0.9f);
    EXPECT_NEAR(mover->velocity().x, 0, 1e-4); // moves leave no momentum behind
}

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

    rb->moveRotation(angleAxis(90, vec3::up));
    step();
    EXPECT_NEAR(angleBetween(crate->transform().rotation(), angleAxis(90, vec3::up)), 0, 0.1f);
}

// A kinematic body with nothing solid meets nothing; its moves, velocity and
// teleports still hold, also once a solid collider or a switch to dynamic
// brings it back into contact.
TEST_F(PhysicsTest, AKinematicBodyWithNothingSolidKeepsItsMovesAndTeleports) {
    Object* part = make("part", {0, 0, 0});
    Rigidbody* rb = body(part, true);
    step();
    rb->movePosition({0.1f, 0, 0});
    step();
    EXPECT_NEAR(rb->velocity().x, 0.1f / kStep, 1e-3f);
    EXPECT_NEAR(part->transform().position().x, 0.1f, 1e-5f);
    step();
    EXPECT_NEAR(rb->velocity().x, 0, 1e-5f);

    // Teleported, then given a solid collider: it is met where it stands.
    box(make("zone", {5, 0, 0}), {2, 2, 2}, true);
    part->transform().setPosition({5, 0, 0});
    step();
    box(part);
    step();
    EXPECT_EQ(count("zone trigger-enter part"), 1);

    // Teleported, then switched to dynamic: it falls from where it stands.
    Object* piece = make("piece", {20, 0, 0});
    Rigidbody* falling = body(piece, true);
    step();
    piece->transform().setPosition({20, 10, 0});
    step();
    falling->isKinematic = false;
    falling->useGravity = true;
    step(10);
    EXPECT_NEAR(piece->transform().position().x, 20, 1e-4f);
    EXPECT_GT(piece->transform().position().y, 8);
    EXPECT_LT(piece->transform().position().y, 10);
}

} // namespace
