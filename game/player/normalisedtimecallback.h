#pragma once
// A state behaviour that carries time marks (TimelineHolder); `chopping` and
// `building` tag the chop and build states so code can find their marks
// through the animator's behaviour query and append its own.
#include <vector>

#include "game/player/timelineholder.h"
#include "platform/animation/state_machine_behaviour.h"

namespace game {

// The strike of the chop and build swings, as a share of the cycle: every
// character puts its hit mark here, so one swing is one hit.
inline constexpr float kStrikeTime = 3.0f / 7.0f;

class NormalisedTimeCallback : public platform::StateMachineBehaviour {
public:
    std::vector<TimelineHolder> timelines;

    void onStateEnter(platform::Animator& animator, const platform::AnimatorStateInfo& info) override;
    void onStateUpdate(platform::Animator& animator, const platform::AnimatorStateInfo& info) override;
    void onStateExit(platform::Animator& animator, const platform::AnimatorStateInfo& info) override;
};

class chopping : public NormalisedTimeCallback {};
class building : public NormalisedTimeCallback {};

} // namespace game
