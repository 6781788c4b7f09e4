/*
 * Sends a worker back and forth between a rest place and a detector that moves round a ring of
 * cutting places. moveworker walks one step towards either goal, and endcollecting lets
 * WorkerStation finish before it advances the ring for the next trip.
 */
#include "game/buildings/farmspawndetector.h"

#include "platform/animation/animator.h"
#include "platform/core/object.h"

namespace game {

void FarmSpawnDetector::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("simpleanim", simpleanim);
    v("cutpos", cutpos);
    v("restpos", restpos);
    v("simpletroop", simpletroop);
    v("movespeed", movespeed);
    v("detector", detector);
    v("bigrad", bigrad);
    v("smallrad", smallrad);
    v("workermovingforward", workermovingforward);
    v("workermovingbackward", workermovingbackward);
    v("positionindex", positionindex);
}

void FarmSpawnDetector::start() {
    setupworker();
    // The -1 makes the increment in switchposition land on place 0, whatever index was loaded.
    positionindex = -1;
    switchposition();
}

void FarmSpawnDetector::endcollecting() {
    WorkerStation::endcollecting();
    switchposition();
}

void FarmSpawnDetector::switchposition() {
    if (cutpos.empty()) return; // not supported: the scene check asks for at least one place
    // With three places the index runs 0, 1, 2 and back to 0. An empty entry uses up its turn but
    // leaves the detector where it was.
    ++positionindex;
    if (positionindex >= int(cutpos.size())) positionindex = 0;
    platform::Object* place = cutpos[std::size_t(positionindex)].get();
    if (detector && place) detector->transform().setPosition(place->transform().position());
}

bool FarmSpawnDetector::moveworker(bool back) {
    platform::Object* target = (back ? restpos : detector).get();
    platform::Object* worker = simpletroop.get();
    if (!target || !worker) return false;
    platform::Transform& w = worker->transform();
    const platform::Vec3 goal = target->transform().position();
    // Face the target across the ground; straight above or below gives no direction.
    platform::Vec3 across = goal - w.position();
    across.y = 0;
    if (glm::dot(across, across) > 0) w.setRotation(platform::lookRotation(across, platform::vec3::up));
    const float stop = back ? smallrad : bigrad;
    // The stopping distance is passed squared: the default 0.5 at the cutting place becomes 0.25.
    return stepworker(*worker, goal, stop * stop);
}

} // namespace game
