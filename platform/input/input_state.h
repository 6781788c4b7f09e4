#pragma once
// What the input looked like in one frame; frozen when the frame's input is
// taken, so everyone in that frame reads the same thing.
#include <bitset>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/keys.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

struct InputState {
    // The primary pointer: the mouse, or the first touch. A press that began
    // on an interface control belongs to the control and is not reported here.
    bool pointerDown = false; // pressed this frame
    bool pointerHeld = false; // pressed at the end of this frame
    bool pointerUp = false;   // released this frame
    Vec2 pointerPosition{0, 0};
    bool pointerPressTakenByUi = false; // the current (or just ended) press went to a control
    std::vector<Touch> touches;         // touches down, or ended this frame
    std::bitset<std::size_t(Key::Count)> keysHeld, keysDown, keysUp;
};

} // namespace platform
