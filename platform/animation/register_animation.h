#pragma once
// Adds the animation components to the component registry.
namespace platform {
void registerAnimationComponents();
}
