/*
 * Feeds the animator state's normalised time to its timelines on each update, and rearms them on
 * entry and again on exit.
 */
#include "game/player/normalisedtimecallback.h"

namespace game {

using namespace platform;

void NormalisedTimeCallback::onStateEnter(Animator&, const AnimatorStateInfo&) {
    rearmTimelines(timelines);
}

void NormalisedTimeCallback::onStateUpdate(Animator&, const AnimatorStateInfo& info) {
    updateTimelines(timelines, info.normalizedTime);
}

void NormalisedTimeCallback::onStateExit(Animator&, const AnimatorStateInfo&) {
    rearmTimelines(timelines);
}

} // namespace game
