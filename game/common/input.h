#pragma once
// The input and camera reads the game's components make, in one place: the
// primary pointer, the debug keys, and where a screen point lands in the world.
#include "platform/core/math.h"

namespace platform {
class Object;
class Camera;
class Collider;
} // namespace platform

namespace game {

// What the primary pointer did this frame, in screen pixels.
struct PointerSample {
    bool pressed = false; // went down this frame
    bool held = false;
    bool released = false; // went up this frame
    platform::Vec2 position{0, 0};
};

// The primary pointer (first touch or left mouse button) this frame.
PointerSample readPrimaryPointer();
bool spaceKeyDown();
bool leftShiftKeyDown();

// The main camera's object (null when the scene has none).
platform::Object* mainCameraObject();
// Casts a ray from `camera` through a screen point against `surface` only.
bool rayThroughScreenHits(platform::Camera& camera, const platform::Collider& surface,
                          platform::Vec2 screenPoint, platform::Vec3& worldHit);

} // namespace game
