// The window's pointer path: a click at a button's screen position reaches its
// handler, and a drag that starts on a control does not move a drag consumer,
// while the same drag on open ground does.
#include <gtest/gtest.h>

#include "platform/animation/register_animation.h"
#include "platform/assets/scene_loader.h"
#include "platform/core/component_registry.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/render/pointer_router.h"
#include "platform/render/shape.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_raycast.h"
#include "woodcutter_controller.h"

using namespace platform;

namespace {

// Moves its object sideways while the primary pointer is dragged, the way
// the game's camera rig reads a drag.
class DragConsumer : public Behaviour {
public:
    void update() override {
        if (Input::pointerPressedThisFrame()) dragging_ = true, last_ = Input::pointerPosition();
        if (dragging_ && Input::pointerHeld()) {
            Vec2 p = Input::pointerPosition();
            transform().translate({(p.x - last_.x) * 0.01f, 0, 0});
            last_ = p;
        }
        if (Input::pointerReleasedThisFrame()) dragging_ = false;
    }

private:
    bool dragging_ = false;
    Vec2 last_{0, 0};
};

class PointerRouting : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::reset();
        registerShapeComponents();
        registerUiComponents();
        registerAnimationComponents();
        fixture::addWoodcutterController();
        ASSERT_TRUE(world.loadFirstScene(
            sceneSourceFromFile(CLANWOOD_FIXTURE_DIR "/render_scene.json", nullptr), "render"));
        consumer = world.createObject("Rig");
        consumer->addComponent<DragConsumer>();
        play = world.find("HUD/Play")->getComponent<Button>();
        play->addListener([this] { ++clicks; });
        ASSERT_TRUE(screenCenterOf(*play, playCentre));
        frame();
    }
    void frame() { world.runFrame(1.0f / 60); }
    // Press at `from`, move in steps to `to` (a frame each), release there.
    void drag(int finger, Vec2 from, Vec2 to) {
        router.pointerDown(finger, from);
        frame();
        for (int i = 1; i <= 4; ++i) {
            router.pointerMove(finger, from + (to - from) * (float(i) / 4));
            frame();
        }
        router.pointerUp(finger, to);
        frame();
    }

    World world;
    PointerRouter router{world};
    Object* consumer = nullptr;
    Button* play = nullptr;
    Vec2 playCentre;
    int clicks = 0;
};

} // namespace

TEST_F(PointerRouting, ClickAtAButtonReachesItsHandler) {
    for (int finger : {PointerRouter::kMouse, 0}) {
        router.pointerDown(finger, playCentre);
        frame();
        EXPECT_EQ(router.look().pressed, play); // drawn pressed while held
        router.pointerUp(finger, playCentre);
        frame();
    }
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(router.look().pressed, nullptr);
    EXPECT_EQ(consumer->transform().position().x, 0);

    // The disabled button takes the press but clicks nothing.
    Vec2 locked;
    ASSERT_TRUE(screenCenterOf(*world.find("HUD/Locked")->getComponent<Button>(), locked));
    router.pointerDown(PointerRouter::kMouse, locked);
    frame();
    router.pointerUp(PointerRouter::kMouse, locked);
    frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerRouting, ADragThatStartsOnAControlMovesNoDragConsumer) {
    drag(PointerRouter::kMouse, playCentre, playCentre + Vec2(200, 0));
    EXPECT_EQ(consumer->transform().position().x, 0);
    EXPECT_EQ(clicks, 0); // released away from the button

    // The same drag from open ground moves it; so does the first touch.
    const Vec2 ground(270, 300);
    drag(PointerRouter::kMouse, ground, ground + Vec2(200, 0));
    EXPECT_NEAR(consumer->transform().position().x, 2, 1e-4);
    drag(0, ground, ground + Vec2(-100, 0));
    EXPECT_NEAR(consumer->transform().position().x, 1, 1e-4);
}

TEST_F(PointerRouting, ASecondTouchIsNotThePrimaryPointer) {
    const Vec2 ground(270, 300);
    router.pointerDown(0, ground);
    frame();
    router.pointerDown(1, playCentre); // a second finger on the button
    frame();
    EXPECT_EQ(Input::touchCount(), 2);
    router.pointerUp(1, playCentre);
    frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Input::pointerHeld());
    router.pointerUp(0, ground);
    frame();
}

TEST(WindowKeys, WindowKeyNamesMapToRuntimeKeys) {
    const std::pair<const char*, Key> cases[] = {
        {"Space", Key::Space}, {"Left Shift", Key::LeftShift}, {"O", Key::O},      {"Escape", Key::Escape},
        {"Up", Key::UpArrow},  {"Left", Key::LeftArrow},       {"7", Key::Alpha7}, {"F1", Key::F1},
    };
    for (auto& [name, key] : cases) EXPECT_EQ(keyFromWindowName(name), key) << name;
    EXPECT_FALSE(keyFromWindowName("Keypad 5"));
}

// A browser's key codes reach the same runtime keys as the desktop window's names.
TEST(WindowKeys, BrowserKeyCodesMapThroughWindowNames) {
    const std::pair<const char*, Key> cases[] = {
        {"Space", Key::Space},     {"ShiftLeft", Key::LeftShift},
        {"KeyO", Key::O},          {"Escape", Key::Escape},
        {"ArrowUp", Key::UpArrow}, {"ArrowLeft", Key::LeftArrow},
        {"Digit7", Key::Alpha7},   {"F1", Key::F1},
        {"Enter", Key::Return},    {"ControlRight", Key::RightControl},
    };
    for (auto& [code, key] : cases)
        EXPECT_EQ(keyFromWindowName(windowKeyNameFromBrowserCode(code)), key) << code;
    EXPECT_FALSE(keyFromWindowName(windowKeyNameFromBrowserCode("Numpad5")));
    EXPECT_FALSE(keyFromWindowName(windowKeyNameFromBrowserCode("Keyboard")));
}
