#pragma once
// Hands the window's pointer, touch and key events to the input system as raw
// events, in screen pixels from the bottom-left corner. The input system
// decides, once a frame, what each press means: a press that starts on an
// interface control goes to the control (a click when it is released over
// it) and is not seen by drag consumers. The first touch is the primary
// pointer. The router also keeps where the pointer hovers, for the controls'
// hover look. No window dependency: tests drive it with plain events.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/input/input_event.h"
#include "platform/render/interface_painter.h"

namespace platform {

class World;

class PointerRouter {
public:
    explicit PointerRouter(World& world) : world_(world) {}

    static constexpr int kMouse = -1;
    // `finger` is kMouse for the mouse, else the touch's finger id.
    void pointerDown(int finger, Vec2 position);
    void pointerMove(int finger, Vec2 position);
    void pointerUp(int finger, Vec2 position);
    // The mouse left the window (no hover look).
    void pointerLeft() { hovering_ = false; }
    // Keys by the window's key name ("Space", "Left Shift", "Up", "A", "1", "F1"...).
    void key(std::string_view windowKeyName, bool down);

    // Hover from here; the pressed control is the one the input system gave the press to.
    PointerLook look() const;

private:
    void queue(InputEventType type, int finger, Vec2 position);

    World& world_;
    std::optional<int> primary_; // the pointer whose press is the primary one
    bool hovering_ = false;
    Vec2 position_{0, 0};
};

// The runtime's key for a window key name; none for keys it does not know.
std::optional<Key> keyFromWindowName(std::string_view name);
// The window key name for a browser's key code ("KeyA" is "A", "ShiftLeft"
// "Left Shift", "ArrowUp" "Up", "Digit7" "7"; "Space", "F1"... are the same).
std::string windowKeyNameFromBrowserCode(std::string_view code);

} // namespace platform
