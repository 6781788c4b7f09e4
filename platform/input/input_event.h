#pragma once
// A raw input event, as the window, a script or a replay delivers it.
// Positions are screen pixels from the bottom-left corner.
#include "platform/core/math.h"
#include "platform/input/keys.h"

namespace platform {

enum class InputEventType { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };

struct InputEvent {
    static constexpr int kMouse = -1;

    InputEventType type = InputEventType::PointerMove;
    int pointerId = kMouse; // the mouse, or a touch's finger id (0, 1, ...)
    Vec2 position{0, 0};
    Key key = Key::None;

    static InputEvent pointer(InputEventType type, Vec2 position, int pointerId = kMouse) {
        return {type, pointerId, position, Key::None};
    }
    static InputEvent keyEvent(InputEventType type, Key key) { return {type, kMouse, {0, 0}, key}; }
    bool operator==(const InputEvent&) const = default;
};

} // namespace platform
