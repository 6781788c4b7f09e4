// Runs the fixture scene in a real window (under Xvfb with software GL in the
// test suite), writes a screenshot and checks its pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stb/stb_image.h>

#include "platform/animation/register_animation.h"
#include "platform/assets/scene_loader.h"
#include "platform/core/world.h"
#include "platform/render/camera_view.h"
#include "platform/render/renderer.h"
#include "platform/render/shape.h"
#include "platform/render/window.h"
#include "platform/render/window_frame.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/screen.h"
#include "woodcutter_controller.h"

using namespace platform;

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Screen pixels have their origin at the bottom left; the PNG's first row is the top.
    const unsigned char* at(int x, int y) const {
        return &rgba[(std::size_t(height - 1 - y) * width + x) * 4];
    }
};

Image readPng(const std::string& path) {
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 4);
    if (data) img.rgba.assign(data, data + std::size_t(img.width) * img.height * 4), stbi_image_free(data);
    return img;
}

} // namespace

TEST(Window, ScreenshotShowsTheRedBoxWhereTheCameraSeesIt) {
    if (!displayAvailable()) GTEST_SKIP() << displayUnavailableReason();
    registerShapeComponents();
    registerUiComponents();
    registerAnimationComponents();
    fixture::addWoodcutterController();
    World world;
    ASSERT_TRUE(world.loadFirstScene(sceneSourceFromFile(CLANWOOD_FIXTURE_DIR "/render_scene.json", nullptr),
                                     "render"));
    const std::string shot = (std::filesystem::temp_directory_path() / "clanwood_window_test.png").string();
    std::filesystem::remove(shot);

    WindowOptions options;
    options.screenshot = shot;
    options.frames = 3;
    options.fixedFrameTime = 1.0f / 60;
    WindowRunResult run = runWindow(world, options);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.frames, 3);
    std::printf("window: %.2f ms per frame\n", run.meanFrameSeconds * 1000);

    Image img = readPng(shot);
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    // Where the camera projects the box's centre the pixel is red.
    Vec2 box;
    ASSERT_TRUE(projectToScreen(cameraViewFor(world, img.width, img.height), {0, 0.5f, 0}, img.width,
                                img.height, box));
    const unsigned char* p = img.at(int(box.x), int(box.y));
    EXPECT_GT(p[0], 120) << "at " << box.x << "," << box.y;
    EXPECT_LT(p[1], 60);
    EXPECT_LT(p[2], 60);
    // Away from every object it is the ground or the sky, not red.
    const unsigned char* corner = img.at(10, 10);
    EXPECT_FALSE(corner[0] > 120 && corner[1] < 60);

    // The title label's area holds white text over the world behind it.
    auto* title = world.find("HUD/Title")->getComponent<RectTransform>();
    Canvas* hud = title->canvas();
    UiRect r = title->canvasRect();
    Vec2 lo = hud->canvasToScreen(r.min), hi = hud->canvasToScreen(r.max());
    int white = 0;
    for (int y = int(lo.y); y < int(hi.y); ++y)
        for (int x = int(lo.x); x < int(hi.x); ++x) {
            const unsigned char* q = img.at(x, y);
            white += q[0] > 200 && q[1] > 200 && q[2] > 200;
        }
    EXPECT_GT(white, 200) << "title area " << lo.x << "," << lo.y << " to " << hi.x << "," << hi.y;
}

namespace {

struct ColourRun {
    Image shot;
    int drawCalls = 0, shapesDrawn = 0, culled = 0;
};

ColourRun runColourFixture(bool withHiddenCone) {
    registerShapeComponents();
    registerUiComponents();
    World world;
    ColourRun out;
    if (!world.loadFirstScene(sceneSourceFromFile(CLANWOOD_FIXTURE_DIR "/render_colour.json", nullptr),
                              "colour"))
        return out;
    world.find("BehindCamera")->setActive(withHiddenCone);
    const std::string shot = (std::filesystem::temp_directory_path() / "clanwood_colour_test.png").string();
    WindowOptions options;
    options.screenshot = shot;
    options.frames = 2;
    options.fixedFrameTime = 1.0f / 60;
    if (!runWindow(world, options).ok) return out;
    out.shot = readPng(shot);
    const Renderer& r = world.system<Renderer>();
    out.drawCalls = r.drawCalls(), out.shapesDrawn = r.shapesDrawn(), out.culled = r.shapesCulled();
    return out;
}

} // namespace

TEST(Window, AnUpwardFaceShowsItsSceneColourAndWhatIsCulledCostsNoDrawCall) {
    if (!displayAvailable()) GTEST_SKIP() << displayUnavailableReason();
    ColourRun with = runColourFixture(true);
    ASSERT_EQ(with.shot.width, 540);
    // The block's top, seen straight down in full light, is #3366cc on screen.
    const unsigned char* p = with.shot.at(270, 480);
    EXPECT_NEAR(p[0], 0x33, 3);
    EXPECT_NEAR(p[1], 0x66, 3);
    EXPECT_NEAR(p[2], 0xcc, 3);
    EXPECT_EQ(with.culled, 1);
    EXPECT_EQ(with.shapesDrawn, 1);

    ColourRun without = runColourFixture(false);
    EXPECT_EQ(without.culled, 0);
    EXPECT_EQ(without.drawCalls, with.drawCalls) << "the cone behind the camera cost a draw call";
}

TEST(Window, AViewToTheHorizonShowsTheSkyAboveTheGround) {
    if (!displayAvailable()) GTEST_SKIP() << displayUnavailableReason();
    registerShapeComponents();
    registerUiComponents();
    World world;
    ASSERT_TRUE(world.loadFirstScene(
        sceneSourceFromFile(CLANWOOD_FIXTURE_DIR "/render_horizon.json", nullptr), "horizon"));
    const std::string shot = (std::filesystem::temp_directory_path() / "clanwood_horizon_test.png").string();
    WindowOptions options;
    options.screenshot = shot;
    options.frames = 2;
    options.fixedFrameTime = 1.0f / 60;
    ASSERT_TRUE(runWindow(world, options).ok);
    Image img = readPng(shot);
    ASSERT_EQ(img.height, 960);
    // The top row is sky, bluer toward the zenith than at the horizon; the bottom row is the grass.
    const unsigned char* top = img.at(270, 955);
    const unsigned char* low = img.at(270, 600); // just above the horizon
    const unsigned char* ground = img.at(270, 5);
    EXPECT_GT(top[2], top[0] + 60) << "top " << int(top[0]) << "," << int(top[1]) << "," << int(top[2]);
    EXPECT_GT(int(low[0]) - int(top[0]), 30) << "the sky pales toward the horizon";
    EXPECT_GT(ground[1], ground[0] + 40) << "ground " << int(ground[0]) << "," << int(ground[1]);
    // Two draws: the renderer's ground and the sky behind it.
    EXPECT_EQ(world.system<Renderer>().drawCalls(), 2);
}

TEST(Window, AWideWindowLetterboxesThePortraitGameWithTheSky) {
    if (!displayAvailable()) GTEST_SKIP() << displayUnavailableReason();
    registerShapeComponents();
    registerUiComponents();
    registerAnimationComponents();
    fixture::addWoodcutterController();
    World world;
    ASSERT_TRUE(world.loadFirstScene(sceneSourceFromFile(CLANWOOD_FIXTURE_DIR "/render_scene.json", nullptr),
                                     "render"));
    const std::string shot =
        (std::filesystem::temp_directory_path() / "clanwood_letterbox_test.png").string();
    WindowOptions options;
    options.screenshot = shot;
    options.frames = 2;
    options.fixedFrameTime = 1.0f / 60;
    options.width = 960, options.height = 540;
    ASSERT_TRUE(runWindow(world, options).ok);
    Image img = readPng(shot);
    ASSERT_EQ(img.width, 960);
    // The game sees a 3:4 column (405 pixels wide) in the middle; the bars are the sky's colour.
    const GameViewport view = gameViewportIn(960, 540);
    EXPECT_EQ(view, (GameViewport{277, 0, 405, 540}));
    EXPECT_EQ(Screen::width(), 405);
    const Vec3 sky = skyColour();
    for (int x : {5, 270, 690, 955}) {
        const unsigned char* p = img.at(x, 270);
        EXPECT_NEAR(p[0], sky.x * 255, 2) << "bar at x " << x;
        EXPECT_NEAR(p[1], sky.y * 255, 2) << "bar at x " << x;
        EXPECT_NEAR(p[2], sky.z * 255, 2) << "bar at x " << x;
    }
    // The red box is drawn where the column's camera sees it.
    Vec2 box;
    ASSERT_TRUE(projectToScreen(cameraViewFor(world, view.width, view.height), {0, 0.5f, 0}, view.width,
                                view.height, box));
    const unsigned char* p = img.at(view.x + int(box.x), int(box.y));
    EXPECT_GT(p[0], 120);
    EXPECT_LT(p[1], 60);
    // A window no wider than 3:4 is used whole.
    EXPECT_EQ(gameViewportIn(540, 960), (GameViewport{0, 0, 540, 960}));
    EXPECT_EQ(gameViewportIn(768, 1024), (GameViewport{0, 0, 768, 1024}));
    Screen::reset();
}
