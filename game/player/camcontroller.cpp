/*
 * Turns a pointer drag into `direction` and `shouldmove`, then eases the rig towards the player,
 * all in one step per frame. start finds the camera and the drag surface in the rig's own
 * hierarchy and takes the follow offset from their placement at that moment. Drag points are kept
 * in the surface's local space, so the rig's own travel does not count as dragging.
 */
#include "game/player/camcontroller.h"

#include "game/common/input.h"
#include "game/common/interface.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/ui/camera.h"

namespace game {

using namespace platform;

void camcontroller::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("player", player);
    v("movementAllowance", movementAllowance);
    v("followlerprate", followlerprate);
}

void camcontroller::start() {
    if (player) direction = player->transform().forward();
    raycastcol = object().getComponentInChildren<Collider>();
    maincam = object().getComponentInChildren<Camera>();
    if (player) offset = transform().position() - player->transform().position();
}

void camcontroller::update() {
    step(readPrimaryPointer());
}

bool camcontroller::castToSurface(Vec2 screenPoint, Vec3& localHit) const {
    Camera* cam = maincam.get();
    Collider* surface = raycastcol.get();
    if (!cam || !surface) return false;
    Vec3 worldHit;
    if (!rayThroughScreenHits(*cam, *surface, screenPoint, worldHit)) return false;
    localHit = surface->transform().inverseTransformPoint(worldHit);
    return true;
}

// A cast that misses changes nothing: the drag start, heading and flag keep their last values.
void camcontroller::step(const PointerSample& pointer) {
    Vec3 hit;
    if (pointer.pressed) {
        if (castToSurface(pointer.position, hit)) initialhitpos = hit;
    } else if (pointer.held) {
        if (castToSurface(pointer.position, hit)) {
            currenthitpos = hit;
            Vec3 d = currenthitpos - initialhitpos;
            // Takes out the vertical part. A drag of (3, 2, 4) becomes (3, 0, 4) with length 5, so
            // `shouldmove` is set if movementAllowance is below 5.
            d -= vec3::up * glm::dot(d, vec3::up);
            shouldmove = length(d) > movementAllowance;
            direction = normalizeOrZero(d);
        }
    }
    // Only the flag is cleared; `direction` keeps the last heading.
    if (pointer.released) shouldmove = false;
    // The surface's axes stay parallel to the world's while the rig moves.
    if (Collider* surface = raycastcol.get()) surface->transform().setRotation(identityRotation());
    updatecamera();
}

void camcontroller::updatecamera() {
    if (!player) return;
    Vec3 pos = transform().position();
    // Closes a fixed share of the gap per call, whatever the frame's length: at 0.1 a gap of 10
    // becomes 9, then 8.1. The clamp stops a rate above 1 from overshooting.
    transform().setPosition(pos + clamp01(followlerprate) * (player->transform().position() + offset - pos));
}

} // namespace game
