/*
 * Checks pose arithmetic through a parent chain, the conversions between Euler angles and
 * quaternions, and the lookup of layers by name. Poses are compared by component with a small
 * tolerance, because rotations leave rounding errors. The expected numbers assume Y up, Z forward
 * and angles in degrees.
 */
#include <gtest/gtest.h>

#include "platform/core/layers.h"
#include "platform/core/world.h"

using namespace platform;

namespace {
void expectVec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
} // namespace

TEST(Transform, ParentChainAndReparentingKeepOrResetPose) {
    World world;
    Object* parent = world.createObject("P");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    Object* child = world.createObject("C", &parent->transform());
    child->transform().setLocalPosition({0, 0, 1});
    // Forward of a 90° yaw is +X; scaled by 2.
    expectVec(child->transform().position(), {12, 0, 0});
    expectVec(child->transform().forward(), {1, 0, 0});

    Object* other = world.createObject("O");
    other->transform().setPosition({0, 5, 0});
    // Passing true keeps the world pose, so under a parent at (0, 5, 0) the local position becomes
    // (12, -5, 0). The later call with false keeps those local numbers and lets the world pose
    // change.
    child->transform().setParent(&other->transform(), true);
    expectVec(child->transform().position(), {12, 0, 0});
    child->transform().setParent(&parent->transform(), false);
    expectVec(child->transform().localPosition(), {12, -5, 0});
    EXPECT_EQ(parent->transform().childCount(), 1u);
    EXPECT_EQ(other->transform().childCount(), 0u);
    // A move of the parent moves the child (the cached world pose refreshes).
    parent->transform().setPosition({0, 0, 0});
    // Scaled by 2 and turned by 90° this is (0, -10, -24).
    expectVec(child->transform().position(), parent->transform().transformPoint({12, -5, 0}));
}

TEST(Transform, EulerRoundTripAndLookRotation) {
    for (Vec3 e : {Vec3{0, 0, 0}, Vec3{30, 45, 60}, Vec3{10, 350, 5}, Vec3{0, 180, 0}}) {
        Vec3 back = eulerFromQuat(quatFromEuler(e));
        // The rotations are compared and not the angles, since different triples can mean the same
        // turn, such as 350° and -10°.
        float d = angleBetween(quatFromEuler(back), quatFromEuler(e));
        EXPECT_LT(d, 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    expectVec(lookRotation({1, 0, 0}) * vec3::forward, {1, 0, 0});
    // Facing backwards is a turn about the vertical axis, so up stays up.
    expectVec(lookRotation({0, 0, -1}) * vec3::up, {0, 1, 0});
    expectVec(eulerFromQuat(lookRotation({1, 0, 0})), {0, 90, 0});
}

TEST(Layers, NamesAndIndices) {
    EXPECT_EQ(layerFromName("Default"), 0);
    EXPECT_EQ(layerName(layerFromName("Player")), "Player");
    EXPECT_EQ(layerName(layerFromName("playertroop")), "playertroop");
    EXPECT_EQ(layerFromName("nope"), -1);
    // A mask has one bit per layer index; Default has index 0 and so sets bit 0.
    EXPECT_EQ(layerMask({"Default", "Player"}), (1u << 0) | (1u << layerFromName("Player")));
}
