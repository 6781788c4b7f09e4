#include "platform/render/pointer_router.h"

#include "platform/core/world.h"
#include "platform/render/input_feed.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_raycast.h"

namespace platform {

void PointerRouter::pointerDown(int finger, Vec2 p) {
    if (primary_ != kNone && finger != primary_) {
        feedSecondaryTouch(world_, finger, PointerPhase::Began, p);
        return;
    }
    primary_ = finger;
    position_ = p;
    hovering_ = finger == kMouse;
    Selectable* control = controlAt(world_, p);
    pressed_ = Ref<Selectable>(control);
    pressTaken_ = control != nullptr;
    feedPrimary(world_, finger, PointerPhase::Began, p, pressTaken_);
}

void PointerRouter::pointerMove(int finger, Vec2 p) {
    if (finger == kMouse && primary_ == kNone) {
        // Hovering mouse: only the pointer position moves.
        hovering_ = true;
        position_ = p;
        feedHover(world_, p);
        return;
    }
    if (finger != primary_) {
        feedSecondaryTouch(world_, finger, PointerPhase::Moved, p);
        return;
    }
    position_ = p;
    feedPrimary(world_, finger, PointerPhase::Moved, p, pressTaken_);
}

void PointerRouter::pointerUp(int finger, Vec2 p) {
    if (finger != primary_) {
        feedSecondaryTouch(world_, finger, PointerPhase::Ended, p);
        return;
    }
    position_ = p;
    feedPrimary(world_, finger, PointerPhase::Ended, p, pressTaken_);
    Selectable* pressed = pressed_.get();
    bool taken = pressTaken_;
    primary_ = kNone;
    pressed_ = {};
    pressTaken_ = false;
    // A click needs the press and the release on the same control.
    if (taken && pressed && controlAt(world_, p) == pressed) clickAt(world_, p);
}

void PointerRouter::key(const char* name, bool down) { feedKey(world_, name, down); }

} // namespace platform
