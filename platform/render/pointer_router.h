#pragma once
// Routes pointer presses between the interface and the game. A press that
// starts on an interactable control belongs to the control: the input system
// is told the press is taken, so drag consumers see no press, and releasing
// it over the same control clicks it (through the same clickAt path tests
// use). Other presses go to the game as pointer input. The first touch is
// the primary pointer; later fingers are extra touches.
// No window dependency: tests drive it with plain events.
#include "platform/core/math.h"

namespace platform {

class World;

class PointerRouter {
public:
    explicit PointerRouter(World& world) : world_(world) {}

    // Positions in screen pixels, origin top left. `finger` is -1 for the mouse.
    void pointerDown(int finger, Vec2 position);
    void pointerMove(int finger, Vec2 position);
    void pointerUp(int finger, Vec2 position);
    // Keys by name ("Space", "A", "F1", "LeftArrow"...).
    void key(const char* name, bool down);

    bool pressTakenByInterface() const { return pressOnControl_; }

private:
    World& world_;
    int primary_ = -2;          // which pointer is primary while pressed (-2: none)
    bool pressOnControl_ = false;
    Vec2 pressPosition_{0, 0};
};

} // namespace platform
