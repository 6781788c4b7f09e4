// What the world pass draws: shapes out of view are left out, one blob
// shadow covers a character and everything it carries, and what hides the
// player fades.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/scene_loader.h"
#include "platform/core/world.h"
#include "platform/render/camera_view.h"
#include "platform/render/draw_list.h"
#include "platform/render/shape.h"
#include "platform/ui/register_ui.h"

using namespace platform;

namespace {

const char* kScene = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
     "components": [{"type": "Camera"}]},
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "Shape", "size": [200, 1, 200]}]},
    {"name": "Player", "components": [{"type": "Shape", "kind": "Capsule", "size": [0.6, 1.6, 0.6], "offset": [0, 0.8, 0]}],
     "children": [{"name": "Back", "position": [0, 0.8, -0.4], "children": [
        {"name": "Log0", "position": [-0.2, 0, 0], "components": [{"type": "Shape", "size": [0.3, 0.2, 0.3]}]},
        {"name": "Log1", "position": [0.2, 0, 0], "components": [{"type": "Shape", "size": [0.3, 0.2, 0.3]}]}]}]},
    {"name": "Wall", "position": [0, 1.5, -2], "components": [{"type": "Shape", "size": [4, 3, 0.3]}]},
    {"name": "FarAway", "position": [0, 0, -300], "components": [{"type": "Shape", "kind": "Cone"}]}
]})";

} // namespace

TEST(DrawList, CullsWhatTheCameraCannotSeeAndCastsOneShadowPerObject) {
    registerShapeComponents();
    registerUiComponents();
    World world;
    ASSERT_TRUE(loadSceneText(world, kScene, "draw.json", nullptr));
    CameraView view = cameraViewFor(world, 540, 960);
    ASSERT_TRUE(view.fromScene);
    DrawList list;
    gatherDrawList(world, Frustum::fromViewProjection(view.projection * view.view), ShadowLook{}, list);

    EXPECT_EQ(list.culled, 1); // the cone behind the camera
    for (const ShapeInstance& s : list.shapes) EXPECT_NE(s.kind, ShapeKind::Cone);
    EXPECT_EQ(list.shapes.size(), 5u); // ground, player, two logs, wall
    // The ground is wider than any shadow; the player with its logs casts one, the wall one.
    ASSERT_EQ(list.blobs.size(), 2u);
    const BlobShadow& player = list.blobs[0];
    EXPECT_NEAR(player.centre.x, 0, 1e-4f);
    EXPECT_LT(player.centre.z, 0); // pulled toward the logs on its back
    EXPECT_GT(player.radii.x, 0.35f);
}

TEST(DrawList, ShapesBetweenTheCameraAndThePlayerFade) {
    registerShapeComponents();
    registerUiComponents();
    World world;
    ASSERT_TRUE(loadSceneText(world, kScene, "draw.json", nullptr));
    CameraView view = cameraViewFor(world, 540, 960);
    DrawList list;
    gatherDrawList(world, Frustum::fromViewProjection(view.projection * view.view), ShadowLook{}, list);
    const auto& roots = world.roots();
    int player = int(std::find(roots.begin(), roots.end(), world.find("Player")) - roots.begin());
    fadeShapesHiding(list, view.position, {{Vec3(0, 1, 0), player}}, 0.3f);
    int faded = 0;
    for (const ShapeInstance& s : list.shapes) {
        bool isWall = std::abs(s.model[3].z + 2) < 1e-4f;
        EXPECT_FLOAT_EQ(s.color.a, isWall ? 0.3f : 1.0f) << "shape at z " << s.model[3].z;
        faded += isWall;
    }
    EXPECT_EQ(faded, 1);

    Mat4 box = glm::translate(Mat4(1), Vec3(0, 0, 5)) * glm::scale(Mat4(1), Vec3(2, 2, 2));
    EXPECT_TRUE(segmentHitsUnitBox(box, {0, 0, 0}, {0, 0, 10}));
    EXPECT_FALSE(segmentHitsUnitBox(box, {0, 0, 0}, {0, 0, 3.9f})); // stops short
    EXPECT_FALSE(segmentHitsUnitBox(box, {3, 0, 0}, {3, 0, 10}));   // passes beside
}
