/*
 * Turns the current state of an animator on the object or above it into a pose and a time; on
 * false, both outputs are left as they were.
 */
#include "platform/render/animator_pose.h"

#include "platform/animation/animator.h"
#include "platform/core/object.h"

namespace platform {

bool animatorPoseFor(Object& object, PoseKind& kind, float& normalizedTime) {
    Animator* animator = object.getComponentInParent<Animator>();
    if (!animator || !animator->isActiveAndEnabled()) return false;
    std::string_view state = animator->currentStateName();
    if (state.empty()) return false;
    kind = poseKindForState(state);
    normalizedTime = animator->normalizedTime();
    return true;
}

} // namespace platform
