/*
 * Alternates between a pause and a straight walk to a random point, both driven by fixedUpdate,
 * while update only runs down the freeze that follows a hit. start has to come first, since it
 * records the home position around which targets are picked. newgraze is the shared reset: on
 * arrival and after a hit it picks a new target and restarts the pause.
 */
#include "game/player/animalbehaviour.h"

#include "game/player/playarea.h"
#include "platform/animation/animator.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/sound_cues.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"

namespace game {

using namespace platform;

void AnimalBehaviour::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("grazingradius", grazingradius);
    v("movespeed", movespeed);
    v("forcemag", forcemag);
    v("grazetime", grazetime);
    v("anim", anim);
}

void AnimalBehaviour::start() {
    stun = stuntime;
    initpos = transform().position();
    rbd = object().getComponent<Rigidbody>();
    newgraze();
}

// The disc's x and y become world x and z. With a radius of 5, r = (0.6, -0.4) gives home + (3, 0,
// -2), which then goes through keptinplay.
void AnimalBehaviour::newgraze() {
    Vec2 r = Random::insideUnitCircle();
    grazepos = keptinplay(Vec3(initpos.x + r.x * grazingradius, initpos.y, initpos.z + r.y * grazingradius));
    if (anim) anim->setBool("moving", false);
    gt = 0;
}

void AnimalBehaviour::update() {
    if (stun <= 0) return;
    stun -= Time::deltaTime();
    // Because of the early return above, this holds only in the frame where `stun` runs out, so
    // the animation speed is restored once per countdown.
    if (stun <= 0 && anim) anim->speed = 1;
}

void AnimalBehaviour::fixedUpdate() {
    if (rbd) keeponground(*rbd, initpos, "at its home");
    Vec3 position = rbd ? rbd->position() : transform().position();
    Vec3 d = grazepos - position;
    Vec3 flat(d.x, 0, d.z);
    Vec3 h = normalizeOrZero(flat);
    if (gt < grazetime) {
        gt += Time::deltaTime(); // the physics step length inside a step
        return;
    }
    Quat facing = lookRotation(flat, vec3::up);
    if (rbd)
        rbd->moveRotation(facing);
    else
        transform().setRotation(facing);
    // The arrival test uses the full 3D distance although the walk is flat.
    if (glm::dot(d, d) < 0.01f) {
        // The limit is a squared distance: 0.01 means closer than 0.1 units.
        if (anim) anim->setBool("moving", false);
        newgraze();
        return;
    }
    Vec3 next = position + h * movespeed * Time::fixedDeltaTime();
    if (rbd)
        rbd->movePosition(next);
    else
        transform().setPosition(next);
    if (anim) anim->setBool("moving", true);
}

void AnimalBehaviour::gethit(Vec3 dir) {
    playSoundAt(world(), "sheep", transform().position());
    // Normalizing makes the push equally strong however long `dir` is, and dropping y keeps it
    // horizontal.
    if (rbd) rbd->addForce(normalizeOrZero(Vec3(dir.x, 0, dir.z)) * forcemag, ForceMode::Impulse);
    newgraze();
    stun = stuntime;
    if (anim) anim->speed = 0;
}

} // namespace game
