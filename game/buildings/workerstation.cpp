/*
 * Runs a worker who harvests without orders. Trigger events choose the resource point and
 * subscribe gather to OnHit; the chop animation then runs OnHit at its strike, and gather moves
 * the yield into the player's wood or food. The frame update decides whether the worker goes to
 * work or to rest and keeps the animator in step. The strike marks come from setupworker, so a
 * station must call it before chops can yield anything.
 */
#include "game/buildings/workerstation.h"

#include "game/buildings/upgradecenter.h"
#include "game/player/normalisedtimecallback.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/animation/animator.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"

namespace game {

namespace {
ResourcePoint* resourceOf(platform::Collider& other) {
    return other.object().getComponent<ResourcePoint>();
}
} // namespace

void WorkerStation::setupworker() {
    simpleanim = simpletroop ? simpletroop->getComponent<platform::Animator>() : nullptr;
    if (!simpleanim) return;
    platform::Ref<WorkerStation> self(this);
    // The mark holds a Ref rather than this, so a strike played after the station is gone does
    // nothing.
    for (chopping* c : simpleanim->getBehaviours<chopping>())
        c->timelines.emplace_back(kChopStrikeTime, [self] {
            if (auto* station = self.get()) station->OnHit();
        });
}

void WorkerStation::startcollecting(ResourcePoint* current) {
    if (simpleanim) simpleanim->setBool("chop", true);
    resource = current;
    // A second point entering before the first left: one subscription, the newer point.
    OnHit.remove(this);
    OnHit.add([this] { gather(); }, this);
}

void WorkerStation::endcollecting() {
    if (simpleanim) simpleanim->setBool("chop", false);
    resource = nullptr;
    OnHit.remove(this);
}

void WorkerStation::gather() {
    ResourcePoint* point = resource.get();
    if (!point) {
        endcollecting();
        return;
    }
    auto* player = PLayerMoveCtrl::instance.get();
    UpgradeCenter* upgrades = player ? player->UpgradeRef.get() : nullptr;
    // Leaving before collectresource means the point loses nothing when there is nobody to credit.
    if (!upgrades) return;
    if (point->resourcetypeFood)
        player->FoodResourceCtrl(point->collectresource(upgrades->workercurrentfoodperhit(), false));
    else
        player->woodResourceCtrl(point->collectresource(upgrades->workercurrentwoodperhit(), false));
}

void WorkerStation::update() {
    // A point used up and removed stops the chops, so no chop would notice it
    // is gone: collecting ends here (the food station then moves on).
    if (!resource && OnHit.contains(this)) endcollecting();
    auto* player = PLayerMoveCtrl::instance.get();
    // A point the player is harvesting stays in resource and gather stays subscribed; only the
    // chop animation stops, so work resumes by itself once the point is free.
    const bool yielding = !resource || (player && player->isharvested(resource.get()));
    if (simpleanim) simpleanim->setBool("chop", !yielding);
    // The two flags are independent: turning round does not clear the other one.
    bool& moving = yielding ? workermovingbackward : workermovingforward;
    if (moveworker(yielding)) {
        // The flag limits the triggers to changes: run when it goes up, stop when it goes down,
        // nothing in between.
        if (!moving) {
            moving = true;
            if (simpleanim) simpleanim->setTrigger("run");
        }
    } else if (moving) {
        moving = false;
        if (simpleanim) simpleanim->setTrigger("stop");
    }
}

bool WorkerStation::stepworker(platform::Object& worker, platform::Vec3 target, float stopsquared) const {
    platform::Transform& t = worker.transform();
    const platform::Vec3 offset = target - t.position();
    // Measured before the step, so the frame that reaches the target still returns true and a
    // later one returns false. A stopsquared of 0.25 stops the worker within half a unit.
    if (glm::dot(offset, offset) <= stopsquared) return false;
    t.setPosition(platform::moveTowards(t.position(), target, movespeed * platform::Time::deltaTime()));
    return true;
}

void WorkerStation::onTriggerEnter(platform::Collider& other) {
    if (ResourcePoint* point = resourceOf(other)) startcollecting(point);
}

void WorkerStation::onTriggerExit(platform::Collider& other) {
    if (resourceOf(other)) endcollecting();
}

} // namespace game
