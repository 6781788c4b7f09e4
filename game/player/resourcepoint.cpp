/*
 * Runs a resource point that is used up hit by hit. Entering and leaving it starts and ends the
 * player's gathering, and collectresource() does the rest: it lowers the stock, drops parts in
 * step with it, then either shakes what remains or, on the last hit, asks the player for a
 * replacement and destroys the object. onStart() has to come first, as it fills the stock and
 * records the pose and position used later.
 */
#include "game/player/resourcepoint.h"

#include <cmath>
#include <numbers>
#include <string>

#include "game/common/input.h"
#include "game/common/interface.h"
#include "game/player/playermovectrl.h"
#include "platform/core/console.h"
#include "platform/core/format.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/sound_cues.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphic.h"

namespace game {

using namespace platform;

void ResourcePoint::visitFields(FieldVisitor& v) {
    Interactible::visitFields(v);
    v("selfreferenceindex", selfreferenceindex);
    v("resourcebit", resourcebit);
    v("alltreeparts", alltreeparts);
    v("resourcetypeFood", resourcetypeFood);
    v("totalresource", totalresource);
    v("respawntime", respawntime);
    v("treeshake_angle_time", treeshake_angle_time);
    v("feedbackpos", feedbackpos);
}

void ResourcePoint::onStart() {
    if (Transform* first = transform().child(0)) {
        // The pose before any shake. shaketree() adds its angle to this one, so shakes that
        // overlap do not build up a lasting tilt.
        treebodypos = first->localPosition();
        treebodyrot = first->localEulerAngles();
    }
    availableresource = totalresource;
    initpos = transform().position();
}

void ResourcePoint::PlayerEntered() {
    // The flag pairs entries with exits, so a repeated entry does not start the gathering twice.
    if (alreadyentered) return;
    if (PLayerMoveCtrl::instance) PLayerMoveCtrl::instance->startcollecting(this);
    alreadyentered = true;
}

void ResourcePoint::PlayerExited() {
    if (!alreadyentered) return;
    alreadyentered = false;
    // Walking from one point into the next, the player enters the next before
    // leaving this one: leaving ends only the gathering at this point.
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    if (player && player->resource.get() == this) player->endcollecting();
}

float ResourcePoint::collectresource(float resourceamount, bool pl) {
    if (pl && resourcetypeFood)
        Console::info("requisitioned " + formatFloat(resourceamount) + " food, available " +
                      formatFloat(availableresource));
    // A spent point lives on for 0.1 s before it is destroyed; returning here keeps a further hit
    // from ordering a second replacement.
    if (availableresource <= 0) return 0;
    availableresource -= resourceamount;
    playSoundAt(world(), resourcetypeFood ? "gather_food" : "chop", transform().position());

    // Parts fall in order: part i once (i + 1) / N of the stock is gone.
    float used = 1 - availableresource / totalresource;
    const float n = float(alltreeparts.size());
    for (std::size_t i = 0; i < alltreeparts.size(); ++i) {
        Rigidbody* part = alltreeparts[i].get();
        // With 4 parts and a stock of 10, a hit of 4 makes `used` 0.4 and drops part 0 (0.25); a
        // second makes it 0.8 and drops parts 1 and 2 (0.5 and 0.75). scatterpart() clears
        // isKinematic, so a fallen part is not taken again.
        if (part && part->isKinematic && float(i + 1) / n <= used) scatterpart(*part);
    }

    if (availableresource > 0) {
        // `y` is the duration of the shake and `x` its largest angle.
        if (Transform* first = transform().child(0))
            startRoutine(shaketree(&first->object(), treeshake_angle_time.y, treeshake_angle_time.x));
        showpopup(resourceamount);
        return resourceamount;
    }

    // With 2 left, a hit of 4 brings the stock to -2, and -2 + 4 gives back the 2 that were really
    // there.
    float last = availableresource + resourceamount; // the stock left before this hit
    if (!resourcetypeFood) playSoundAt(world(), "tree_fall", transform().position());
    if (PLayerMoveCtrl::instance)
        PLayerMoveCtrl::instance->spawntree(selfreferenceindex, initpos, transform().rotation(), respawntime);
    // Hides the point at once, while the object itself goes a moment later.
    transform().setLocalScale(vec3::zero);
    world().destroy(&object(), 0.1f);
    showpopup(last);
    return last;
}

void ResourcePoint::showpopup(float amount) {
    if (resourcebit.empty()) return;
    Quat facing = identityRotation();
    if (Object* cam = mainCameraObject()) facing = cam->transform().rotation();
    Object* popup =
        Resources::instantiate(resourcebit.name, transform().position() + vec3::up * feedbackpos, facing);
    if (!popup) return;
    // Fractions are cut off: 2.7 shows as "+2".
    if (auto* label = popup->getComponentInChildren<Label>(true))
        ui::setText(label, std::string("+").append(std::to_string(truncateToInt(amount))));
}

void ResourcePoint::scatterpart(Rigidbody& rbd) {
    Object& part = rbd.object();
    part.setActive(false);
    rbd.isKinematic = false;
    rbd.useGravity = true;
    part.transform().setParent(nullptr);
    Vec2 d = Random::insideUnitCircle();
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    d = len > 0 ? d / len : Vec2(1, 0);
    rbd.addForce(normalizeOrZero(Vec3(d.x, 0, d.y)) * 3.0f, ForceMode::Impulse);
    world().destroy(&part, 1);
}

Routine ResourcePoint::shaketree(Ref<Object> tree, float shaketime, float shakedist) {
    float t = 0;
    while (true) {
        Object* o = tree.get();
        if (!o) co_return;
        // Ends on the exact rest pose, since frame times rarely add up to `shaketime`. Testing
        // before the division also lets a duration of 0 through.
        if (t >= shaketime) {
            o->transform().setLocalPosition(treebodypos);
            o->transform().setLocalEulerAngles(treebodyrot);
            co_return;
        }
        // One full sine wave: with a `shakedist` of 10 the tilt is 10 degrees at a quarter of the
        // time, 0 at half and -10 at three quarters.
        float angle = std::sin(2 * std::numbers::pi_v<float> * t / shaketime) * shakedist;
        o->transform().setLocalEulerAngles(treebodyrot + Vec3(0, 0, angle));
        t += Time::deltaTime();
        co_await nextFrame();
    }
}

} // namespace game
