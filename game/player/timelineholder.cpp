#include "game/player/timelineholder.h"

#include <cmath>

namespace game {

TimelineHolder::TimelineHolder(float normaltime, std::function<void()> action) : normalizedtime(normaltime) {
    if (action) callback.add(std::move(action));
}

void rearmTimelines(std::vector<TimelineHolder>& timelines) {
    for (auto& mark : timelines) mark.passed = false;
}

void updateTimelines(std::vector<TimelineHolder>& timelines, float normalizedTime) {
    // The position within the current loop.
    float f = normalizedTime - std::trunc(normalizedTime);
    // By index: a callback may append marks.
    for (std::size_t i = 0; i < timelines.size(); ++i) {
        TimelineHolder& mark = timelines[i];
        if (f > mark.normalizedtime) {
            if (!mark.passed) {
                // Set before the callback, so a nested update cannot fire it again.
                mark.passed = true;
                Action callback = mark.callback;
                callback();
            }
        } else {
            mark.passed = false;
        }
    }
}

} // namespace game
