#pragma once
// Routes pointer presses between the interface and the game. A press that
// starts on an interface control belongs to the control: the input system is
// told the press is taken, so drag consumers see no press, and releasing it
// over the same control clicks it through clickAt, the path tests and
// scripts use. Other presses go to the game as pointer input. The first
// touch is the primary pointer; later fingers are extra touches.
// No window dependency: tests drive it with plain events.
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/interface_painter.h"
#include "platform/ui/selectable.h"

namespace platform {

class World;

class PointerRouter {
public:
    explicit PointerRouter(World& world) : world_(world) {}

    static constexpr int kMouse = -1;
    // Positions in screen pixels, origin bottom left (as Screen has it).
    // `finger` is kMouse for the mouse, else the touch's id.
    void pointerDown(int finger, Vec2 position);
    void pointerMove(int finger, Vec2 position);
    void pointerUp(int finger, Vec2 position);
    // The mouse left the window (no hover look).
    void pointerLeft() { hovering_ = false; }
    // Keys by the window's key name ("Space", "A", "F1", "Left"...).
    void key(const char* name, bool down);

    // The control holding the current primary press, if any.
    Selectable* pressedControl() const { return pressed_.get(); }
    PointerLook look() const { return {hovering_, position_, pressed_.get()}; }

private:
    World& world_;
    int primary_ = kNone; // the pointer that is primary while pressed
    bool hovering_ = false;
    Vec2 position_{0, 0};
    Ref<Selectable> pressed_;
    bool pressTaken_ = false; // the primary press belongs to the interface
    static constexpr int kNone = -2;
};

} // namespace platform
