#pragma once
// One time mark of an animation state: fires its callback once per loop when
// the state's in-loop position passes `normalizedtime`.
#include <functional>

#include "game/common/action.h"
#include "platform/core/fields.h"

namespace game {

struct TimelineHolder {
    bool passed = false;      // fired in this loop, waiting to be re-armed
    float normalizedtime = 0; // the mark, as a fraction of the state's cycle
    Action callback;          // run when the mark fires (not an asset value)

    TimelineHolder() = default;
    TimelineHolder(float normaltime, std::function<void()> action);

    void visitFields(platform::FieldVisitor& v) {
        v("passed", passed);
        v("normalizedtime", normalizedtime);
    }
};

// The mark logic shared by every state behaviour that carries marks.
void rearmTimelines(std::vector<TimelineHolder>& timelines);
// One update with the state's normalised time (counting loops: 2.3 is 30 % into the third loop).
void updateTimelines(std::vector<TimelineHolder>& timelines, float normalizedTime);

} // namespace game
