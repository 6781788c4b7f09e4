#pragma once
// FarmSpawnDetector: the food station. A detector visits the cutting places
// in turn, moving on each time collecting ends; the worker walks to wherever
// the detector stands, facing where it goes, and gathers what the detector's
// volume notices there.
#include <vector>

#include "game/buildings/workerstation.h"

namespace game {

class FarmSpawnDetector : public WorkerStation {
public:
    std::vector<platform::Ref<platform::Object>> cutpos; // the cutting places, at least one
    platform::Ref<platform::Object> detector;            // stands on the current cutting place
    float bigrad = 0.5f;                                 // stopping distance at the cutting place
    float smallrad = 0.05f;                              // stopping distance at the rest place
    int positionindex = -1;                              // the current cutting place

    void visitFields(platform::FieldVisitor& v) override;
    // Takes the worker's animator, marks its chops and puts the detector on
    // the first cutting place.
    void start() override;
    bool moveworker(bool back) override;
    // Collecting ends, then the detector moves on.
    void endcollecting() override;
    // The detector moves to the next cutting place, after the last to the first.
    void switchposition();
};

} // namespace game
