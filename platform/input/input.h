#pragma once
// Free functions that read this frame's input, for game code. Every read in a
// frame sees the same state, taken when the frame's input was polled.
#include "platform/core/math.h"
#include "platform/input/input_state.h"
#include "platform/input/keys.h"

namespace platform::Input {

const InputState& state();
// The primary pointer (button 0: the left mouse button or the first touch;
// other buttons read as not pressed).
bool getMouseButtonDown(int button);
bool getMouseButton(int button);
bool getMouseButtonUp(int button);
bool pointerPressedThisFrame();
bool pointerHeld();
bool pointerReleasedThisFrame();
// Screen pixels from the bottom-left corner (z is 0).
Vec3 mousePosition();
Vec2 pointerPosition();
bool isPointerOverUi();
int touchCount();
// The i-th touch (0 is the first); a default touch when out of range.
Touch getTouch(int index);
bool getKeyDown(Key key);
bool getKey(Key key);
bool getKeyUp(Key key);

} // namespace platform::Input
