#include "game/player/normalisedtimecallback.h"

namespace game {

using namespace platform;

void NormalisedTimeCallback::visitFields(FieldVisitor& v) {
    StateMachineBehaviour::visitFields(v);
    v("timelines", timelines);
}

void NormalisedTimeCallback::onStateEnter(Animator&, const AnimatorStateInfo&, int) { rearmTimelines(timelines); }

void NormalisedTimeCallback::onStateUpdate(Animator&, const AnimatorStateInfo& info, int) {
    updateTimelines(timelines, info.normalizedTime);
}

void NormalisedTimeCallback::onStateExit(Animator&, const AnimatorStateInfo&, int) { rearmTimelines(timelines); }

} // namespace game
