#pragma once
// TreeSpawnDetector: the wood station. One worker walks between its rest
// place and one cutting place, taking each place's rotation, and chops the
// tree its volume notices.
#include "game/buildings/workerstation.h"

namespace game {

class TreeSpawnDetector : public WorkerStation {
public:
    // The worker stops once its squared distance to the target is at most this.
    static constexpr float kArrivedSquared = 0.001f;

    platform::Ref<platform::Object> cutpos; // where the worker stands to chop

    void visitFields(platform::FieldVisitor& v) override;
    // Takes the worker's animator and marks its chops, before any other handler.
    void awake() override;
    bool moveworker(bool back) override;
};

} // namespace game
