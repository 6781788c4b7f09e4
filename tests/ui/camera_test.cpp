// Camera projection: rays from screen points and world points on screen.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/ui/camera.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

// Where a ray meets the ground plane y = 0.
Vec3 onGround(const Ray& r) {
    return r.origin + r.direction * (-r.origin.y / r.direction.y);
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::reset();
        Object* o = world.createObject("Camera");
        o->setTag("MainCamera");
        cam = o->addComponent<Camera>();
        o->transform().setPosition({0, 10, -10});
        o->transform().lookAt({0, 0, 0});
    }
    void TearDown() override { Screen::reset(); }
    World world;
    Camera* cam = nullptr;
};

TEST_F(CameraTest, ScreenCentreRayHitsTheLookedAtGroundPoint) {
    Ray r = cam->screenPointToRay({270, 480});
    EXPECT_NEAR(glm::length(r.direction), 1, 1e-5f);
    Vec3 hit = onGround(r);
    EXPECT_NEAR(hit.x, 0, 1e-3f);
    EXPECT_NEAR(hit.z, 0, 1e-3f);
    // The near plane is where the ray starts.
    EXPECT_NEAR(glm::distance(r.origin, Vec3(0, 10, -10)), cam->nearClip, 1e-4f);
}

TEST_F(CameraTest, WorldToScreenAndBackAgreeAndKnownPointsLandWhereExpected) {
    Vec3 centre = cam->worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270, 1e-3f);
    EXPECT_NEAR(centre.y, 480, 1e-3f);
    EXPECT_NEAR(centre.z, std::sqrt(200.0f), 1e-3f);
    // A point to the right on the ground is right of centre; one nearer is lower.
    EXPECT_GT(cam->worldToScreenPoint({2, 0, 0}).x, 270);
    EXPECT_LT(cam->worldToScreenPoint({0, 0, -3}).y, 480);
    for (Vec3 p : {Vec3(3, 0, 2), Vec3(-4, 0, -1), Vec3(1, 0, 6)}) {
        Vec3 s = cam->worldToScreenPoint(p);
        Vec3 back = onGround(cam->screenPointToRay({s.x, s.y}));
        EXPECT_NEAR(glm::distance(back, p), 0, 1e-3f);
        EXPECT_NEAR(glm::distance(cam->screenToWorldPoint(s), p), 0, 1e-3f);
    }
    // Behind the camera: negative depth.
    EXPECT_LT(cam->worldToScreenPoint({0, 20, -20}).z, 0);
}

TEST_F(CameraTest, ProjectionMatricesMatchScreenMapping) {
    Vec3 p{3, 0, 2};
    Vec4 clip = cam->projectionMatrix() * cam->viewMatrix() * Vec4(p, 1);
    Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    Vec3 s = cam->worldToScreenPoint(p);
    EXPECT_NEAR((ndc.x + 1) * 0.5f * 540, s.x, 1e-2f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * 960, s.y, 1e-2f);
}

TEST_F(CameraTest, ATallerScreenThan9By16KeepsTheWidthOf9By16AndSeesMoreUpAndDown) {
    // The world point at the right edge of a 9:16 screen's centre line stays on screen.
    Screen::setSize(540, 960);
    EXPECT_FLOAT_EQ(cam->verticalFieldOfView(), 60);
    const Vec3 rightEdge = onGround(cam->screenPointToRay({539.5f, 480}));
    for (auto [w, h] : {std::pair{1170, 2532}, std::pair{1080, 2520}, std::pair{1536, 2048}}) {
        Screen::setSize(w, h);
        const float tall = float(h) / float(w) > 16.0f / 9;
        EXPECT_EQ(cam->verticalFieldOfView() > 60, tall) << w << "x" << h;
        const Vec3 p = cam->worldToScreenPoint(rightEdge);
        EXPECT_LE(p.x, float(w) + 0.5f) << w << "x" << h;
        if (tall) {
            EXPECT_NEAR(p.x / float(w), 539.5f / 540, 1e-3f) << w << "x" << h;
        }
    }
}

TEST_F(CameraTest, MainCameraIsTheTaggedOneElseTheFirstEnabled) {
    Camera* other = world.createObject("Other")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(world), cam);
    cam->object().setTag("Untagged");
    EXPECT_EQ(Camera::main(world), cam);
    cam->setEnabled(false);
    EXPECT_EQ(Camera::main(world), other);
    other->object().setActive(false);
    EXPECT_EQ(Camera::main(world), nullptr);
    cam->setEnabled(true);
    other->object().setActive(true);
    other->object().setTag("MainCamera");
    EXPECT_EQ(Camera::main(world), other);
}

TEST_F(CameraTest, UntaggedMainCameraFollowsSceneOrderAsTheHierarchyChanges) {
    cam->object().setTag("Untagged");
    Object* holder = world.createObject("Holder");
    Camera* nested = world.createObject("Nested", &holder->transform())->addComponent<Camera>();
    Camera* root = world.createObject("Root")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(world), cam);
    // Made a child of the later holder: the first camera in scene order is now nested.
    cam->transform().setParent(&holder->transform());
    EXPECT_EQ(Camera::main(world), nested);
    cam->transform().setSiblingIndex(0);
    EXPECT_EQ(Camera::main(world), cam);
    // A camera marked for destroy no longer counts, even before it is removed.
    world.destroy(cam);
    EXPECT_EQ(Camera::main(world), nested);
    world.runFrame(1.0f / 60);
    world.destroyImmediate(holder);
    EXPECT_EQ(Camera::main(world), root);
}

} // namespace
