/*
 * Turns pointer and key calls into input events queued on the world's InputSystem. The pointer
 * methods first update the state that look() reads, namely the primary pointer, the position and
 * the hover flag, then queue the event whether or not that pointer is primary. Key names go
 * through keyFromWindowName, and browser codes need windowKeyNameFromBrowserCode before that.
 */
#include "platform/render/pointer_router.h"

#include <cctype>
#include <string>
#include <utility>

#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace platform {

void PointerRouter::queue(InputEventType type, int finger, Vec2 p) {
    world_.system<InputSystem>().queue(InputEvent::pointer(type, p, finger));
}

void PointerRouter::pointerDown(int finger, Vec2 p) {
    if (finger == kMouse) hovering_ = true;
    // A second finger that lands while the first is held still queues its event but leaves
    // position_ alone, so the look does not jump between fingers.
    if (!primary_) {
        primary_ = finger;
        position_ = p;
    }
    queue(InputEventType::PointerDown, finger, p);
}

void PointerRouter::pointerMove(int finger, Vec2 p) {
    if (finger == kMouse) hovering_ = true;
    // With no press held, a move from any pointer counts, which lets the mouse hover without a
    // button down.
    if (!primary_ || *primary_ == finger) position_ = p;
    queue(InputEventType::PointerMove, finger, p);
}

void PointerRouter::pointerUp(int finger, Vec2 p) {
    if (primary_ && *primary_ == finger) {
        primary_.reset();
        position_ = p;
    }
    queue(InputEventType::PointerUp, finger, p);
}

PointerLook PointerRouter::look() const {
    // Asking for the look works without an input system too: the pressed control is then null.
    const InputSystem* input = world_.findSystem<InputSystem>();
    return {hovering_, position_, input ? input->pressedControl() : nullptr};
}

void PointerRouter::key(std::string_view name, bool down) {
    // A name that maps to no key queues nothing.
    if (auto k = keyFromWindowName(name))
        world_.system<InputSystem>().queue(
            InputEvent::keyEvent(down ? InputEventType::KeyDown : InputEventType::KeyUp, *k));
}

std::optional<Key> keyFromWindowName(std::string_view name) {
    static const std::pair<std::string_view, Key> renamed[] = {
        {"Left Shift", Key::LeftShift},
        {"Right Shift", Key::RightShift},
        {"Left Ctrl", Key::LeftControl},
        {"Right Ctrl", Key::RightControl},
        {"Left Alt", Key::LeftAlt},
        {"Right Alt", Key::RightAlt},
        {"Up", Key::UpArrow},
        {"Down", Key::DownArrow},
        {"Left", Key::LeftArrow},
        {"Right", Key::RightArrow},
        {"Return", Key::Return},
        {"Enter", Key::Return},
    };
    for (auto& [window, key] : renamed)
        if (name == window) return key;
    // Digits are looked up with a prefix, so "7" becomes "Alpha7". The cast is needed because
    // isdigit is undefined for negative char values.
    if (name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])))
        return keyFromName(std::string("Alpha") + name[0]);
    return keyFromName(name); // "Space", "Escape", "Tab", "Backspace", letters, "F1"...
}

std::string windowKeyNameFromBrowserCode(std::string_view code) {
    static const std::pair<std::string_view, std::string_view> renamed[] = {
        {"ShiftLeft", "Left Shift"},
        {"ShiftRight", "Right Shift"},
        {"ControlLeft", "Left Ctrl"},
        {"ControlRight", "Right Ctrl"},
        {"AltLeft", "Left Alt"},
        {"AltRight", "Right Alt"},
        {"ArrowUp", "Up"},
        {"ArrowDown", "Down"},
        {"ArrowLeft", "Left"},
        {"ArrowRight", "Right"},
        {"Enter", "Return"},
        {"NumpadEnter", "Return"},
    };
    for (auto& [browser, window] : renamed)
        if (code == browser) return std::string(window);
    // The length test limits this to one character after the prefix, so a longer code that starts
    // with "Key" is not cut.
    if (code.size() == 4 && code.substr(0, 3) == "Key") return std::string(code.substr(3));
    if (code.size() == 6 && code.substr(0, 5) == "Digit") return std::string(code.substr(5));
    // Codes without a rule pass through unchanged, leaving keyFromWindowName to decide whether
    // they name a key.
    return std::string(code); // "Space", "Escape", "Tab", "Backspace", "F1"...
}

} // namespace platform
