/*
 * Moves a soldier by physics forces and lets its animations drive its work. Each physics step
 * picks one goal and adds a push toward it to the crowd's push away from neighbours. Starting to
 * gather or build sets a target and an animation flag; the strike within each swing then raises
 * OnHit or OnBuild, and gather runs as an OnHit listener. Death sets a flag that ends steering for
 * good, then leaves the fall to a delayed routine.
 */
#include "game/combat/troopctrl.h"

#include "game/combat/interfaces.h"
#include "game/combat/troopcrowd.h"
#include "game/common/provider.h"
#include "game/player/animalbehaviour.h"
#include "game/player/camcontroller.h"
#include "game/player/normalisedtimecallback.h"
#include "game/player/playarea.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/animation/animator.h"
#include "platform/core/object.h"
#include "platform/core/sound_cues.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace game {

using namespace platform;

namespace {
// Identifies the troop's `gather` among its OnHit listeners.
const char kGatherKey = 0;
// Two troops on one spot push apart with this many times the steering force.
constexpr float kSeparation = 40;

// Steering and facing ignore height, so a goal above or below neither lifts nor tilts a troop.
Vec3 flatten(Vec3 v) {
    return Vec3(v.x, 0, v.z);
}

void setShown(const Ref<Object>& o, bool shown) {
    if (o) o->setActive(shown);
}
} // namespace

void troopCtrl::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("player", player);
    v("forcemag", forcemag);
    v("hooked", hooked);
    v("anim", anim);
    v("dead", dead);
    v("win", win);
    v("toolcut", toolcut);
    v("toolbuild", toolbuild);
    v("toolfight", toolfight);
    v("woodperhit", woodperhit);
    v("woodchoppingindex", woodchoppingindex);
    v("buildtarget", buildtarget);
    v("resource", resource);
}

void troopCtrl::start() {
    rbd = object().getComponent<Rigidbody>();
    // Without an animator no strike is ever raised from here, so the troop can walk but gathers
    // nothing.
    if (!anim) return;
    for (chopping* c : anim->getBehaviours<chopping>())
        c->timelines.emplace_back(kStrikeTime, [this] { OnHit(); });
    for (building* b : anim->getBehaviours<building>())
        b->timelines.emplace_back(kStrikeTime, [this] { OnBuild(); });
}

// ---- steering ----

void troopCtrl::pushtoward(Vec3 point) {
    // The direction is normalised, so the pull is equally strong at any distance, and zero when
    // the troop stands exactly on the point.
    if (rbd) rbd->addForce(normalizeOrZero(flatten(point - transform().position())) * forcemag);
}

void troopCtrl::onEnable() {
    world().system<TroopCrowd>().join(*this);
}

void troopCtrl::onDisable() {
    // The crowd may be absent here, and then there is nothing to leave.
    if (auto* crowd = world().findSystem<TroopCrowd>()) crowd->leave(*this);
}

void troopCtrl::keepapart() {
    // At the default forcemag of 10 the full push is 400. One neighbour straight ahead balances
    // the steering where 40 × (1 - d / 0.7) = 1, at about 0.68 apart.
    if (rbd) rbd->addForce(world().system<TroopCrowd>().separation(*this, kSeparation * forcemag));
}

void troopCtrl::setspeedfromvelocity() {
    if (anim && rbd) anim->setFloat("speed", length(rbd->velocity()));
}

void troopCtrl::fixedUpdate() {
    PLayerMoveCtrl* p = player.get();
    // Comes before the return below, so hooked, winning and parked troops are held in the play
    // area as well.
    if (!dead && rbd) keepontheground();
    if (dead || hooked || win || !p) return;
    const Quat alongplayer = lookRotation(flatten(p->transform().forward()), vec3::up);
    keepapart();
    // The player's walk overrides work: resource and buildtarget stay set, and the troop heads
    // back to them when the walk ends.
    if (p->camc && p->camc->shouldmove) {
        pushtoward(p->transform().position());
        if (rbd) rbd->moveRotation(alongplayer);
        setspeedfromvelocity();
        if (anim) anim->setFloat("won", 0);
        return;
    }
    // Resource first, then the building site, else crowd round the player.
    Object* goal = resource ? &resource->object() : buildtarget.get();
    // A working troop faces its goal; an idle one faces the way the player does.
    if (goal) {
        pushtoward(goal->transform().position());
        lookatme(goal->transform().position());
    } else {
        pushtoward(p->transform().position());
        if (rbd) rbd->moveRotation(alongplayer);
    }
    setspeedfromvelocity();
}

void troopCtrl::keepontheground() {
    // A parked troop has no player of its own, so the global one stands in.
    PLayerMoveCtrl* p = player ? player.get() : PLayerMoveCtrl::instance.get();
    if (!p) return;
    const Transform& at = p->transform();
    // The return point is one unit up and, for a level player, one unit behind.
    keeponground(*rbd, at.position() + vec3::up - flatten(at.forward()), "beside the player");
}

void troopCtrl::lookatme(Vec3 lookpoint) {
    Vec3 towards = normalizeOrZero(flatten(lookpoint - transform().position()));
    // A zero direction gives no rotation, so a troop right on the point keeps its facing.
    if (rbd && towards != vec3::zero) rbd->moveRotation(lookRotation(towards));
}

// ---- gathering and building ----

void troopCtrl::startcollecting(ResourcePoint* current) {
    if (anim) anim->setBool("chop", true);
    setShown(toolcut, true);
    setShown(toolfight, false);
    // Set along with the listener, since gather treats an empty resource as the end of the work.
    resource = current;
    // Started again without an end in between: still one gather per swing.
    OnHit.remove(&kGatherKey);
    OnHit.add(
        *this, [this] { gather(); }, &kGatherKey);
}

void troopCtrl::endcollecting() {
    if (anim) anim->setBool("chop", false);
    setShown(toolcut, false);
    setShown(toolfight, true);
    resource = nullptr;
    // Harmless when no gather is listed: remove then just returns false.
    OnHit.remove(&kGatherKey);
}

void troopCtrl::followplayer(PLayerMoveCtrl* p) {
    player = p;
}

void troopCtrl::gather() {
    ResourcePoint* point = resource.get();
    if (!point) {
        // This removes the running listener from OnHit, which is allowed because Action raises
        // over a copy.
        endcollecting(); // the point was emptied and destroyed
        return;
    }
    PLayerMoveCtrl* p = PLayerMoveCtrl::instance.get();
    WorkerYields* upgrades = p ? through<WorkerYields>(p->UpgradeRef) : nullptr;
    // Without a player or an upgrade centre the swing takes nothing from the point.
    if (!upgrades) return;
    if (!point->resourcetypeFood) {
        p->woodResourceCtrl(point->collectresource(upgrades->workercurrentwoodperhit(), false));
        return;
    }
    p->FoodResourceCtrl(point->collectresource(upgrades->workercurrentfoodperhit(), false));
    // The hit direction points from the troop to the animal.
    if (auto* animal = point->object().getComponent<AnimalBehaviour>())
        animal->gethit(point->transform().position() - transform().position());
}

void troopCtrl::startbuilding(Transform* building) {
    if (anim) anim->setBool("chop", false);
    // Must be cleared, because fixedUpdate prefers a resource to a building site and would steer
    // the troop back to it.
    resource = nullptr;
    // With a null building the build animation still plays, but the troop keeps to the player.
    buildtarget = building ? &building->object() : nullptr;
    if (anim) anim->setBool("build", true);
}

void troopCtrl::stopbuilding() {
    buildtarget = nullptr;
    if (anim) anim->setBool("build", false);
}

// ---- death ----

void troopCtrl::die(Vec3 lookondeath, float time) {
    // Stops steering from the next physics step, and keeps the troop out of the crowd's grid from
    // its next rebuild.
    dead = true;
    if (auto* a = object().getComponentInChildren<Animator>()) a->setTrigger("fight");
    if (auto* body = object().getComponent<Rigidbody>()) body->isKinematic = true;
    // Directly, not through the body: the body is kinematic from now on.
    Vec3 towards = normalizeOrZero(flatten(lookondeath - transform().position()));
    if (towards != vec3::zero) transform().setRotation(lookRotation(towards));
    // A dying troop must not touch a tower again, since each contact costs the tower a point.
    for (Collider* c : object().getComponents<Collider>()) c->setEnabled(false);
    // die returns at once; the fall follows after `time` seconds.
    startRoutine(playdeath(time));
}

Routine troopCtrl::playdeath(float time) {
    co_await waitSeconds(time);
    playSoundAt(world(), "unit_fall", transform().position());
    // Looked up after the wait, so an animator that has gone in the meantime is simply skipped.
    if (auto* a = object().getComponentInChildren<Animator>()) a->setTrigger("die");
}

} // namespace game
