// One input state per frame: pointer, touches, keys, and presses that go to
// interface controls instead of the game.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"

using namespace platform;

namespace {

// Queues raw pointer, touch and key events and checks what the game can read after each world
// frame. Queued events take effect only when the next frame runs, so each test alternates between
// sending and running a frame. Down and up are edges that last a single frame, while held lasts
// from the press until the release. A press that lands on an interface control is kept from the
// game until it is released, and the control receives the click instead.
constexpr float kFrame = 1.0f / 30;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::reset(); }
    void frame() { world.runFrame(kFrame); }
    // Without an id the event comes from the mouse; the touch tests pass finger numbers such as 0
    // and 1.
    void send(InputEventType t, Vec2 p, int id = InputEvent::kMouse) {
        input.queue(InputEvent::pointer(t, p, id));
    }
    World world;
    InputSystem& input = world.system<InputSystem>();
};

TEST_F(InputTest, PointerIsPressedHeldAndReleasedFrameByFrame) {
    send(InputEventType::PointerDown, {10, 20});
    frame();
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButton(0));
    // The pointer stands for button 0 alone, so a press must not show up on button 1.
    EXPECT_FALSE(Input::getMouseButtonDown(1));
    EXPECT_EQ(Input::mousePosition(), Vec3(10, 20, 0));
    send(InputEventType::PointerMove, {15, 40}); // arrives mid-frame: not seen until the next one
    EXPECT_EQ(Input::pointerPosition(), Vec2(10, 20));
    frame();
    // The second frame has a move but no new press, so the down edge is gone while the button
    // still counts as held.
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_EQ(Input::pointerPosition(), Vec2(15, 40));
    send(InputEventType::PointerUp, {15, 40});
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    // On the frame of the release the up edge is set and the button is already no longer held.
    EXPECT_FALSE(Input::getMouseButton(0));
    frame();
    EXPECT_FALSE(Input::getMouseButtonUp(0));
    // A press and release inside one frame still shows both edges.
    send(InputEventType::PointerDown, {1, 1});
    // Both events wait in the queue for the same frame, so a quick tap is not lost when frames are
    // slow.
    send(InputEventType::PointerUp, {1, 1});
    frame();
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    // Held shows the state at the end of the frame, and by then the pointer is up.
    EXPECT_FALSE(Input::getMouseButton(0));
}

TEST_F(InputTest, FirstTouchIsThePrimaryPointer) {
    send(InputEventType::PointerDown, {100, 100}, 0);
    send(InputEventType::PointerDown, {300, 300}, 1);
    frame();
    // The checks below read touches 0 and 1, so the test stops here unless both exist.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_EQ(Input::pointerPosition(), Vec2(100, 100));
    send(InputEventType::PointerMove, {320, 300}, 1); // the second finger does not move the pointer
    send(InputEventType::PointerMove, {110, 130}, 0);
    frame();
    EXPECT_EQ(Input::pointerPosition(), Vec2(110, 130));
    // The change since the previous frame: from (100, 100) to (110, 130) gives (10, 30).
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vec2(10, 30));
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Moved);
    send(InputEventType::PointerUp, {110, 130}, 0);
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    // A lifted finger stays in the list for one frame so that its end can be seen; the count drops
    // only on the frame after.
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    // No event came for the second finger in this frame, so it is stationary and no longer moved.
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);
    frame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(5).fingerId, 0); // out of range: a default touch
}

TEST_F(InputTest, KeysHaveOneDownAndOneUpEdge) {
    input.queue(InputEvent::keyEvent(InputEventType::KeyDown, Key::Space));
    input.queue(InputEvent::keyEvent(InputEventType::KeyDown, Key::LeftShift));
    frame();
    EXPECT_TRUE(Input::getKeyDown(Key::Space));
    EXPECT_TRUE(Input::getKey(Key::LeftShift));
    EXPECT_FALSE(Input::getKeyDown(Key::O));
    input.queue(InputEvent::keyEvent(InputEventType::KeyDown, Key::Space)); // auto-repeat while held
    frame();
    EXPECT_FALSE(Input::getKeyDown(Key::Space));
    EXPECT_TRUE(Input::getKey(Key::Space));
    input.queue(InputEvent::keyEvent(InputEventType::KeyUp, Key::Space));
    frame();
    EXPECT_TRUE(Input::getKeyUp(Key::Space));
    EXPECT_FALSE(Input::getKey(Key::Space));
    // Shift has had no event since its press two frames ago; a key stays held until its own
    // release arrives.
    EXPECT_TRUE(Input::getKey(Key::LeftShift));
    // Each name must survive the trip to a key and back; value() throws if a name is unknown.
    for (std::string_view name : {"Space", "LeftShift", "O", "Escape", "UpArrow", "Z", "Alpha7", "F1"})
        EXPECT_EQ(keyName(keyFromName(name).value()), name);
    EXPECT_FALSE(keyFromName("Hyper"));
}

TEST_F(InputTest, PressOnAControlGoesToItAndNotToTheGame) {
    Canvas* canvas = world.createObject("Canvas")->addComponent<Canvas>();
    Object* o = world.createObject("Build", &canvas->object().transform());
    o->addComponent<RectTransform>()->sizeDelta = {200, 200}; // 100 px square at the centre
    o->addComponent<Image>();
    Button* b = o->addComponent<Button>();
    int clicks = 0;
    b->addListener([&] { ++clicks; });

    // (270, 480) is the centre of the 540 by 960 screen, so it falls on the button, which covers
    // 220 to 320 across and 430 to 530 up.
    send(InputEventType::PointerDown, {270, 480});
    frame();
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(input.state().pointerPressTakenByUi);
    EXPECT_EQ(input.pressedControl(), b);
    EXPECT_TRUE(Input::isPointerOverUi());
    // Still within the button, so the release below counts as a click.
    send(InputEventType::PointerMove, {280, 500});
    frame();
    EXPECT_FALSE(Input::getMouseButton(0)); // a drag that began on the button is not the game's
    send(InputEventType::PointerUp, {280, 500});
    frame();
    EXPECT_FALSE(Input::getMouseButtonUp(0));
    EXPECT_EQ(clicks, 1);

    // Released away from the button: no click.
    send(InputEventType::PointerDown, {270, 480});
    send(InputEventType::PointerMove, {10, 10});
    // The press, the move and the release are handled in one frame, and the click is decided by
    // where the pointer ends up.
    send(InputEventType::PointerUp, {10, 10});
    frame();
    EXPECT_EQ(clicks, 1);

    // A press elsewhere belongs to the game.
    send(InputEventType::PointerDown, {20, 20});
    frame();
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_FALSE(Input::isPointerOverUi());
    // The earlier press on the button must not leave this flag set for a new press elsewhere.
    EXPECT_FALSE(input.state().pointerPressTakenByUi);
}

} // namespace
