/*
 * Eases towards a point one unit above `follow` while copying the rotation of `rotfollow`, and
 * destroys its own object once near enough. Without a `follow` target it stays in place and is not
 * collected.
 */
#include "game/player/coincollectible.h"

#include "game/common/input.h"
#include "game/common/interface.h"
#include "game/player/playermovectrl.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace game {

using namespace platform;

void coincollectible::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("rotfollow", rotfollow);
    v("follow", follow);
    v("followlerprate", followlerprate);
    v("collectionradius", collectionradius);
}

void coincollectible::start() {
    if (!follow && PLayerMoveCtrl::instance) follow = &PLayerMoveCtrl::instance->object();
    if (!rotfollow) rotfollow = mainCameraObject();
}

void coincollectible::update() {
    if (rotfollow) transform().setRotation(rotfollow->transform().rotation());
    if (!follow) return;
    Vec3 goal = follow->transform().position() + Vec3(0, 1, 0);
    // A 0.02 s frame at rate 1 closes 2% of the gap; the clamp keeps a long frame from carrying
    // the coin past the goal.
    Vec3 pos = lerp(transform().position(), goal, clamp01(Time::deltaTime() * followlerprate));
    transform().setPosition(pos);
    Vec3 d = goal - pos;
    if (glm::dot(d, d) < collectionradius * collectionradius) world().destroy(&object());
}

} // namespace game
