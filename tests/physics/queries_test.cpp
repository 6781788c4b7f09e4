// Queries: overlap spheres and rays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/layers.h"
#include "tests/physics/physics_fixture.h"

using namespace platform;
using physics_testing::kStep;
using physics_testing::PhysicsTest;

namespace {

TEST_F(PhysicsTest, OverlapSphere) {
    Object* pair = make("pair", {0, 0, 0});
    box(pair);
    // Shifted 0.2 up from the box but on the same object, so the queries below must report two
    // colliders for one object.
    pair->addComponent<SphereCollider>()->center = {0, 0.2f, 0};
    body(pair); // both colliders move with one body
    Object* zone = make("zone", {1, 0, 0}, "resource");
    box(zone, {1, 1, 1}, true);
    Object* far = make("far", {10, 0, 0});
    BoxCollider* farBox = box(far);
    // Joins the hits in the order the query returned them, so each expected string fixes the order
    // and the number of hits, not just which objects were found.
    auto names = [&](std::vector<Collider*> cs) {
        std::string s;
        for (Collider* c : cs) s += c->object().name() + "/" + std::string(c->typeName()) + " ";
        return s;
    };
    // The zone's box is 1 wide and centred at x 1, so it starts at x 0.5, inside the radius of 1;
    // the object at x 10 is out of reach.
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 1)),
              "pair/BoxCollider pair/SphereCollider zone/BoxCollider ");
    // Inverting the mask keeps every layer except the zone's, so only the pair is left.
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 0}, 1, ~layerMask({"resource"}))),
              "pair/BoxCollider pair/SphereCollider ");
    // A static collider follows its transform before a query, without a step.
    far->transform().setPosition({0, 0, 2});
    // This sphere spans z 2.4 to 2.8, so it finds the box only at its new place around z 2.
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 2.6f}, 0.2f)), "far/BoxCollider ");
    // Zero scale: gone from queries; back when scaled again.
    far->transform().setLocalScale({0, 1, 1});
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 2.6f}, 0.2f)), "");
    far->transform().setLocalScale({1, 1, 1});
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 2.6f}, 0.2f)), "far/BoxCollider ");
    // Disabling the component alone takes it out of queries; the object and its transform stay as
    // they were.
    farBox->setEnabled(false);
    EXPECT_EQ(names(physics().overlapSphere({0, 0, 2.6f}, 0.2f)), "");
}

TEST_F(PhysicsTest, RayAgainstOneColliderIgnoresNearerOnes) {
    Object* wall = make("wall", {0, 0, 2}, "building");
    box(wall, {4, 4, 0.5f});
    Object* target = make("target", {0, 0, 5});
    auto* sphere = target->addComponent<SphereCollider>();
    target->transform().setLocalScale({2, 2, 2}); // radius 1
    RaycastHit hit;
    // The direction has length 3, yet the distance must come out in world units: centre at 5 minus
    // radius 1 gives 4, not 4/3. The wall in front plays no part, because only this sphere is
    // tested.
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
    // The wall is 0.5 thick and centred at z 2, so its near face is at 2 - 0.25 = 1.75.
    EXPECT_NEAR(hit.distance, 1.75f, 1e-3);
    ASSERT_TRUE(physics().raycast({{0, 0, 0}, {0, 0, 1}}, kUnlimitedDistance, hit, ~layerMask({"building"})));
    EXPECT_EQ(hit.collider, sphere);
}

} // namespace
