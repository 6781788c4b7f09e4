/*
 * Answers game code's input questions from the InputSystem of the current World. The reads go
 * through state() or straight to the system, which World::system makes on first use, so a World
 * must be current before a call. No input is kept here.
 */
#include "platform/input/input.h"

#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace platform::Input {

const InputState& state() {
    return World::current().system<InputSystem>().state();
}

bool getMouseButtonDown(int button) {
    return button == 0 && state().pointerDown;
}
bool getMouseButton(int button) {
    return button == 0 && state().pointerHeld;
}
bool getMouseButtonUp(int button) {
    return button == 0 && state().pointerUp;
}
bool pointerPressedThisFrame() {
    return state().pointerDown;
}
bool pointerHeld() {
    return state().pointerHeld;
}
bool pointerReleasedThisFrame() {
    return state().pointerUp;
}
Vec3 mousePosition() {
    return {state().pointerPosition, 0};
}
Vec2 pointerPosition() {
    return state().pointerPosition;
}
bool isPointerOverUi() {
    return World::current().system<InputSystem>().isPointerOverUi();
}
int touchCount() {
    return int(state().touches.size());
}

Touch getTouch(int index) {
    const auto& t = state().touches;
    return index >= 0 && index < int(t.size()) ? t[index] : Touch{};
}

namespace {
// The bound is checked first because bitset's operator[] does not check it; a key outside the set
// reads as not pressed.
bool bit(const std::bitset<std::size_t(Key::Count)>& b, Key k) {
    auto i = std::size_t(k);
    return i < b.size() && b[i];
}
} // namespace

bool getKeyDown(Key k) {
    return bit(state().keysDown, k);
}
bool getKey(Key k) {
    return bit(state().keysHeld, k);
}
bool getKeyUp(Key k) {
    return bit(state().keysUp, k);
}

} // namespace platform::Input
