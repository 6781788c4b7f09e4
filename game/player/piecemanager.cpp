/*
 * Collects the rigidbodies under the object at awake; breaking starts one delayed routine per
 * piece, which frees it to gravity and pushes it.
 */
#include "game/player/piecemanager.h"

#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/sound_cues.h"
#include "platform/physics/rigidbody.h"

namespace game {

using namespace platform;

void piecemanager::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("force", force);
}

void piecemanager::awake() {
    rigidbodies.clear();
    for (Rigidbody* rb : object().getComponentsInChildren<Rigidbody>(true)) rigidbodies.push_back(rb);
}

void piecemanager::breakparts(float time) {
    for (auto& piece : rigidbodies) {
        startRoutine(fallAfter(piece, time));
        scattered = true;
    }
}

Routine piecemanager::fallAfter(Ref<Rigidbody> piece, float time) {
    co_await waitSeconds(time);
    // The piece may be destroyed during the wait, so it is looked up only now.
    Rigidbody* rb = piece.get();
    if (!rb) co_return;
    playSoundAt(world(), "tower_break", rb->transform().position());
    rb->isKinematic = false;
    rb->useGravity = true;
    // Normalising makes the push `force` strong however short the random vector is.
    rb->addForce(normalizeOrZero(Random::insideUnitSphere()) * force, ForceMode::Impulse);
}

} // namespace game
