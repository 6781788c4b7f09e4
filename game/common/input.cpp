/*
 * Reads the platform's input state and main camera anew on each call and keeps nothing in between,
 * so a caller takes one PointerSample per frame and passes it on.
 */
#include "game/common/input.h"

#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/ui/camera.h"

namespace game {

using namespace platform;

PointerSample readPrimaryPointer() {
    PointerSample s;
    s.pressed = Input::getMouseButtonDown(0);
    s.held = Input::getMouseButton(0);
    s.released = Input::getMouseButtonUp(0);
    s.position = Input::pointerPosition();
    return s;
}

bool spaceKeyDown() {
    return Input::getKeyDown(Key::Space);
}

bool leftShiftKeyDown() {
    return Input::getKeyDown(Key::LeftShift);
}

Object* mainCameraObject() {
    Camera* cam = Camera::main();
    return cam ? &cam->object() : nullptr;
}

// `worldHit` is written only when the ray meets the surface. On a miss it keeps the caller's
// value, so test the result before using it.
bool rayThroughScreenHits(Camera& camera, const Collider& surface, Vec2 screenPoint, Vec3& worldHit) {
    platform::Ray ray = camera.screenPointToRay(screenPoint);
    RaycastHit hit;
    if (!surface.raycast(ray, kUnlimitedDistance, hit)) return false;
    worldHit = hit.point;
    return true;
}

} // namespace game
