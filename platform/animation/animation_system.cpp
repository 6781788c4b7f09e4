#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animator.h"

namespace platform {

void AnimationSystem::add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimationSystem::remove(Animator* a) {
    std::erase(animators_, a);
}

void AnimationSystem::animate(float deltaTime) {
    // A behaviour may enable, disable or destroy animators while this runs:
    // walk a snapshot and skip those that are gone or no longer running.
    frame_.assign(animators_.begin(), animators_.end());
    for (auto& ref : frame_) {
        Animator* a = ref.get();
        if (a && a->isActiveAndEnabled() && !a->isMarkedForDestroy()) a->advance(deltaTime);
    }
}

} // namespace platform
