#pragma once
// The window tests' scene: a camera looking at a red box on the ground.
#include "platform/core/world.h"

namespace fixture {

void buildRenderScene(platform::World& world);

} // namespace fixture
