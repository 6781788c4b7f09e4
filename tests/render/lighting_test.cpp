// The pure parts of drawing: how a colour shows under the light, what a
// known camera view keeps, and the scene check for flickering level tops.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/scene_loader.h"
#include "platform/core/world.h"
#include "platform/render/coplanar_check.h"
#include "platform/render/frustum.h"
#include "platform/render/lighting.h"
#include "platform/render/shape.h"
#include "platform/render/view_cover.h"

using namespace platform;

TEST(Lighting, SceneColoursShowAsTheyAreInFullLight) {
    const Lighting light;
    const Color grass{0x7d / 255.0f, 0xbb / 255.0f, 0x52 / 255.0f, 1};
    struct Case {
        const char* what;
        Vec3 normal;
        float amount;
    };
    const Vec3 sun = glm::normalize(light.toLight);
    const Case cases[] = {
        {"an upward face", {0, 1, 0}, 1},
        {"a face toward the sun", sun, 1},
        {"a face turned away", -sun, light.ambient},
        {"a face underneath", {0, -1, 0}, light.ambient},
        {"a zero normal", {0, 0, 0}, light.ambient},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(lightAmount(light, c.normal), c.amount, 1e-5f) << c.what;
        Color shown = litColor(grass, c.normal, light);
        EXPECT_NEAR(shown.g, grass.g * c.amount, 1e-5f) << c.what;
        EXPECT_EQ(shown.a, 1) << c.what;
    }
    // A side half toward the sun sits between ambient and full light.
    float side = lightAmount(light, glm::normalize(Vec3(sun.x, 0, sun.z)));
    EXPECT_GT(side, light.ambient + 0.1f);
    EXPECT_LT(side, 0.95f);
}

TEST(Frustum, KeepsWhatTheCameraSeesAndCullsTheRest) {
    // A camera at the origin looking down -z (OpenGL view space), 90 degrees wide, 1 to 100 deep.
    Frustum f = Frustum::fromViewProjection(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f));
    struct Case {
        Vec3 centre;
        float radius;
        bool seen;
    };
    const Case cases[] = {
        {{0, 0, -10}, 0.5f, true},    // straight ahead
        {{0, 0, 10}, 0.5f, false},    // behind
        {{0, 0, -150}, 1, false},     // past the far plane
        {{0, 0, -0.2f}, 0.1f, false}, // before the near plane
        {{-20, 0, -10}, 1, false},    // off to the left
        {{-10.5f, 0, -10}, 1, true},  // just over the left edge, partly in
        {{0, 12, -10}, 1, false},     // above
        {{0, 0, 10}, 12, true},       // behind but large enough to reach in
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.intersectsSphere(c.centre, c.radius), c.seen)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;

    BoundingSphere b =
        unitShapeBounds(glm::translate(Mat4(1), Vec3(1, 2, 3)) * glm::scale(Mat4(1), Vec3(2, 4, 1)));
    EXPECT_EQ(b.centre, Vec3(1, 2, 3));
    EXPECT_NEAR(b.radius, 4 * 0.866f, 1e-3f);
}

TEST(CoplanarCheck, WarnsOnOverlappingLevelTopsOnly) {
    registerShapeComponents();
    World world;
    // Ground's top and Floor's top are both at 0 and overlap; Raised sits
    // 0.01 higher, Apart does not overlap, Tilted is not level, Glass is see-through.
    const char* scene = R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "Shape", "size": [20, 1, 20]}]},
        {"name": "Site", "children": [
          {"name": "Floor", "position": [2, -0.05, 0], "components": [{"type": "Shape", "size": [3, 0.1, 3]}]}]},
        {"name": "Raised", "position": [-2, 0.01, 0], "components": [{"type": "Shape", "kind": "Plane", "size": [3, 1, 3]}]},
        {"name": "Apart", "position": [50, 0, 0], "components": [{"type": "Shape", "kind": "Plane"}]},
        {"name": "Tilted", "position": [0, 0, 4], "rotation": [10, 0, 0], "components": [{"type": "Shape", "kind": "Plane"}]},
        {"name": "Glass", "position": [0, -0.5, 6], "components": [{"type": "Shape", "color": [1, 1, 1, 0.5]}]}
    ]})";
    ASSERT_TRUE(loadSceneText(world, scene, "ground.json", nullptr));
    auto lines = coplanarTopFaceWarnings(world);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Ground and Site/Floor"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("0.000"), std::string::npos) << lines[0];
}

TEST(ViewCover, AFloorFillsTheViewOnlyWhenItHoldsEveryCornerRay) {
    // A camera 10 up, 90 degrees wide, square screen, 1 to 100 deep.
    auto inverseOf = [](float pitchDegrees) {
        Mat4 view = glm::rotate(Mat4(1), glm::radians(pitchDegrees), Vec3(1, 0, 0)) *
                    glm::translate(Mat4(1), Vec3(0, -10, 0));
        return glm::inverse(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f) * view);
    };
    auto down = viewCornersOnPlane(inverseOf(90), 0); // straight down: corners 10 out on each side
    ASSERT_TRUE(down);
    for (const Vec3& c : *down) {
        EXPECT_NEAR(std::abs(c.x), 10, 1e-3f);
        EXPECT_NEAR(std::abs(c.z), 10, 1e-3f);
        EXPECT_NEAR(c.y, 0, 1e-4f);
    }
    EXPECT_FALSE(viewCornersOnPlane(inverseOf(30), 0)) << "the top edge sees over the horizon";
    EXPECT_FALSE(viewCornersOnPlane(inverseOf(90), 20)) << "the plane is above the camera";

    auto floor = [](float size, float top) {
        return glm::translate(Mat4(1), Vec3(0, top - 0.5f, 0)) * glm::scale(Mat4(1), Vec3(size, 1, size));
    };
    EXPECT_TRUE(topFaceCovers(floor(30, 0), false, *down));
    EXPECT_FALSE(topFaceCovers(floor(15, 0), false, *down)) << "too small";
    EXPECT_FALSE(topFaceCovers(floor(30, 0.5f), false, *down)) << "at another height";
    Mat4 tilted = glm::rotate(floor(30, 0), glm::radians(5.0f), Vec3(1, 0, 0));
    EXPECT_FALSE(topFaceCovers(tilted, false, *down)) << "not level";
    EXPECT_TRUE(topFaceCovers(glm::scale(Mat4(1), Vec3(30, 1, 30)), true, *down)) << "a plane";
}
