/*
 * Supplies what sets the wood station apart from its WorkerStation base: its field list, its setup
 * at awake, and a worker step that picks the chopping or rest place, turns the worker to match it
 * and leaves the walking to stepworker.
 */
#include "game/buildings/treespawndetector.h"

#include "platform/animation/animator.h"
#include "platform/core/object.h"

namespace game {

void TreeSpawnDetector::visitFields(platform::FieldVisitor& v) {
    // Fields inherited from WorkerStation are listed here by hand alongside cutpos.
    Behaviour::visitFields(v);
    v("simpleanim", simpleanim);
    v("cutpos", cutpos);
    v("restpos", restpos);
    v("simpletroop", simpletroop);
    v("movespeed", movespeed);
    v("workermovingforward", workermovingforward);
    v("workermovingbackward", workermovingbackward);
}

void TreeSpawnDetector::awake() {
    setupworker();
}

bool TreeSpawnDetector::moveworker(bool back) {
    platform::Object* target = (back ? restpos : cutpos).get();
    platform::Object* worker = simpletroop.get();
    if (!target || !worker) return false;
    // The place's rotation every frame, walking or not.
    worker->transform().setRotation(target->transform().rotation());
    return stepworker(*worker, target->transform().position(), kArrivedSquared);
}

} // namespace game
