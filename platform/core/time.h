/*
 * Forwards each call to the clock of whichever World is current at that moment, so a World must
 * exist before any of these is called. No state is kept here.
 */
#pragma once
// Free functions that read the current World's clock, for game code.
#include "platform/core/world.h"

namespace platform::Time {

// Narrowed to float, which resolves ever coarser steps as the value grows; timeAsDouble skips the
// narrowing.
inline float time() {
    return float(World::current().clock().time());
}
inline double timeAsDouble() {
    return World::current().clock().time();
}
inline float deltaTime() {
    return World::current().clock().deltaTime();
}
inline float unscaledDeltaTime() {
    return World::current().clock().unscaledDeltaTime();
}
inline float fixedDeltaTime() {
    return World::current().clock().fixedDeltaTime();
}
inline float realtimeSinceStartup() {
    return float(World::current().clock().realtimeSinceStartup());
}
inline float timeScale() {
    return World::current().clock().timeScale();
}
inline void setTimeScale(float s) {
    World::current().clock().setTimeScale(s);
}
inline std::uint64_t frameCount() {
    return World::current().clock().frameCount();
}

} // namespace platform::Time
