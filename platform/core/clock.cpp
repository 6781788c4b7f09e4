/*
 * Advances game and real time by a frame, then grants fixed steps until fixed time has caught up.
 */
#include "platform/core/clock.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Clock::beginFrame(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    unscaledDeltaTime_ = realDelta;
    deltaTime_ = std::min(realDelta, maximumDeltaTime_) * timeScale_;
    time_ += deltaTime_;
    realtime_ += realDelta;
    ++frameCount_;
}

bool Clock::takeOwedFixedStep(int stepsRun) {
    const double step = fixedDeltaTime_;
    if (fixedTime_ + step > time_ + kTimeSlack) return false;
    if (stepsRun >= kMaxFixedStepsPerFrame) {
        // Only whole steps go: 0.11 s owed at 0.02 s drops 5 and leaves 0.01 s owed.
        fixedTime_ += std::floor((time_ + kTimeSlack - fixedTime_) / step) * step;
        return false;
    }
    fixedTime_ += fixedDeltaTime_;
    return true;
}

} // namespace platform
