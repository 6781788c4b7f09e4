#pragma once
// Advances every enabled animator of the world once a frame, at the
// animators' place in the frame order (after routines, before late updates).
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace platform {

class Animator;
class World;

class AnimationSystem : public System {
public:
    explicit AnimationSystem(World&) {}
    void animate(float deltaTime) override;
    // Animators join while enabled and active.
    void add(Animator* animator);
    void remove(Animator* animator);
    std::size_t animatorCount() const { return animators_.size(); }

private:
    std::vector<Animator*> animators_;
    std::vector<Ref<Animator>> frame_;
};

} // namespace platform
