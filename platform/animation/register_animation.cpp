/*
 * Registers the Animator component under the name "Animator" with the component registry.
 */
#include "platform/animation/register_animation.h"

#include "platform/animation/animator.h"
#include "platform/core/component_registry.h"

namespace platform {

void registerAnimationComponents() {
    ComponentRegistry::add<Animator>("Animator");
}

} // namespace platform
