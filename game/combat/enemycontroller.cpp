/*
 * Moves one enemy unit by physics steps and settles its fight. Trigger events maintain the list of
 * troops in range; fixedUpdate prunes that list, chooses a troop or home as the goal and steps the
 * body toward it. A collision with a troop hands over to deathmanagement, which sets dead so that
 * the steps end, reports both losses to the clan and schedules the fall. The body, animator and
 * home position are taken in start, so that must come before the first step.
 */
#include "game/combat/enemycontroller.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "game/combat/enemymanager.h"
#include "game/combat/interfaces.h"
#include "game/combat/troopctrl.h"
#include "game/common/provider.h"
#include "game/player/playarea.h"
#include "platform/animation/animator.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/core/sound_cues.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"

namespace game {

using namespace platform;

namespace {
// The direction from `from` to `to` in the ground plane, normalised.
Vec3 flatdirection(Vec3 from, Vec3 to) {
    Vec3 d = to - from;
    // Height is dropped before normalising, so a target straight above or below gives a zero
    // vector, not a division by zero.
    return normalizeOrZero(Vec3(d.x, 0, d.z));
}
} // namespace

troopCtrl* troopon(Collider& collider) {
    static const int troopLayer = layerFromName("playertroop");
    Object& o = collider.object();
    return o.layer() == troopLayer ? o.getComponent<troopCtrl>() : nullptr;
}

void EnemyController::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("enemyparent", enemyparent);
    v("movespeed", movespeed);
    v("radius", radius);
    v("teritoryradius", teritoryradius);
    v("troopsinrange", troopsinrange);
    v("dead", dead);
}

void EnemyController::start() {
    rbd = object().getComponent<Rigidbody>();
    anim = object().getComponent<Animator>();
    orgpos = transform().position();
}

// ---- detection ----

void EnemyController::onTriggerEnter(Collider& other) {
    troopCtrl* troop = troopon(other);
    if (!troop) return;
    if (std::find(troopsinrange.begin(), troopsinrange.end(), troop) == troopsinrange.end())
        troopsinrange.push_back(troop);
}

void EnemyController::onTriggerExit(Collider& other) {
    troopCtrl* troop = troopon(other);
    if (!troop) return;
    auto it = std::find(troopsinrange.begin(), troopsinrange.end(), troop);
    if (it != troopsinrange.end()) troopsinrange.erase(it);
}

void EnemyController::dropgone() {
    std::erase_if(troopsinrange, [](const Ref<troopCtrl>& t) {
        troopCtrl* troop = t.get();
        return !troop || troop->dead || troop->object().isMarkedForDestroy();
    });
}

// ---- movement ----

void EnemyController::setspeed(float speed) {
    if (anim) anim->setFloat("speed", speed);
}

void EnemyController::steptoward(Vec3 point) {
    const Vec3 at = transform().position();
    const Vec3 direction = flatdirection(at, point);
    if (!rbd) return;
    // A zero direction has no heading to turn to, so the unit keeps its rotation.
    if (direction != vec3::zero) rbd->moveRotation(lookRotation(direction));
    rbd->movePosition(keptinplay(at + direction * movespeed * Time::fixedDeltaTime()));
}

troopCtrl* EnemyController::troopinterritory() const {
    Army* barracks = provider<Army>();
    if (!barracks) return nullptr;
    troopCtrl* nearest = nullptr;
    // Squared distances are compared, so no root is needed. With teritoryradius 10 the limit
    // starts at 100: a troop 8 from home (64) is taken, one at 6 (36) replaces it, and one at
    // exactly 10 is refused. Distance counts from home, not from the unit.
    float best = teritoryradius * teritoryradius;
    for (const Ref<troopCtrl>& t : barracks->armytroops()) {
        troopCtrl* troop = t.get();
        if (!troop || troop->dead || troop->object().isMarkedForDestroy()) continue;
        const Vec3 d = troop->transform().position() - orgpos;
        const float away = d.x * d.x + d.z * d.z;
        if (away < best) {
            best = away;
            nearest = troop;
        }
    }
    return nearest;
}

void EnemyController::fixedUpdate() {
    if (dead) return;
    if (rbd) keeponground(*rbd, orgpos, "at its home");
    // Must run before the choice below, which takes the front entry without testing whether it is
    // dead.
    dropgone();
    // The earliest troop in the detection volume, else the troop nearest home
    // inside the territory: a troop within either is always met, so a fight
    // with troops and units left does not stall.
    troopCtrl* chased = troopsinrange.empty() ? troopinterritory() : troopsinrange.front().get();
    if (!chased) {
        const Vec3 home = orgpos - transform().position();
        // With radius 2 the comparison is against 4. Stopping short of the exact spot keeps the
        // unit from stepping back and forth across it.
        if (glm::dot(home, home) > radius * radius) {
            steptoward(orgpos);
            setspeed(1);
        } else {
            setspeed(0);
        }
        return;
    }
    target = chased;
    steptoward(chased->transform().position());
    setspeed(1);
}

// ---- the fight ----

void EnemyController::onCollisionEnter(const Collision& collision) {
    if (!collision.collider) return;
    if (troopCtrl* troop = troopon(*collision.collider))
        deathmanagement(troop, enemyparent ? enemyparent->combatime : 1);
}

void EnemyController::deathmanagement(troopCtrl* troop, float time) {
    dead = true;
    playSoundAt(world(), "battle_hit", transform().position());
    if (anim) anim->setTrigger("fight");
    // Reporting the unit's loss can win the battle and run much other code, so the troop is held
    // by Ref and tested again before use.
    Ref<troopCtrl> fallen = troop;
    // Both sides' counts, and a defeat or win they bring, are stored as one.
    StoreBatch batch("battle contact");
    // The unit's loss goes first: if it beats the clan, vanquished is already set when the troop's
    // loss is judged.
    if (EnemyManager* clan = enemyparent.get()) clan->checkremove(this, time);
    if (EnemyManager* clan = enemyparent.get(); clan && fallen)
        clan->killplayertroop(fallen.get(), transform().position(), time);
    if (rbd) rbd->isKinematic = true;
    for (Collider* c : object().getComponents<Collider>()) c->setEnabled(false);
    // With a time of 1 the fall starts after 1 s and the clan removes the object after 3 s, which
    // leaves 2 s for the animation.
    startRoutine(diestart(time));
}

Routine EnemyController::diestart(float after) {
    co_await waitSeconds(after);
    playSoundAt(world(), "unit_fall", transform().position());
    if (anim) anim->setTrigger("die");
}

} // namespace game
