#include "platform/core/clock.h"

#include <algorithm>

namespace platform {

void Clock::beginFrame(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    unscaledDeltaTime_ = realDelta;
    deltaTime_ = std::min(realDelta, maximumDeltaTime_) * timeScale_;
    time_ += deltaTime_;
    realtime_ += realDelta;
    ++frameCount_;
}

bool Clock::takeOwedFixedStep() {
    if (fixedTime_ + double(fixedDeltaTime_) > time_ + kTimeSlack) return false;
    fixedTime_ += fixedDeltaTime_;
    return true;
}

} // namespace platform
