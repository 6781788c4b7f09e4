// Runs the fixture scene in a real window (under Xvfb with software GL in the
// test suite), writes a screenshot and checks its pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stb/stb_image.h>

#include "platform/assets/scene_loader.h"
#include "platform/core/world.h"
#include "platform/render/camera_view.h"
#include "platform/render/shape.h"
#include "platform/render/window.h"

using namespace platform;

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    const unsigned char* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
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
    World world;
    ASSERT_TRUE(world.loadFirstScene(sceneSourceFromFile(CLANWOOD_FIXTURE_DIR "/render_scene.json", nullptr), "render"));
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
    ASSERT_TRUE(projectToScreen(cameraViewFor(world, img.width, img.height), {0, 0.5f, 0}, img.width, img.height, box));
    const unsigned char* p = img.at(int(box.x), int(box.y));
    EXPECT_GT(p[0], 120) << "at " << box.x << "," << box.y;
    EXPECT_LT(p[1], 60);
    EXPECT_LT(p[2], 60);
    // Away from every object it is the ground or the sky, not red.
    const unsigned char* corner = img.at(10, img.height - 10);
    EXPECT_FALSE(corner[0] > 120 && corner[1] < 60);
}
