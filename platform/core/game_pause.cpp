/*
 * Stops the world clock while at least one named reason is held. The first hold saves the time
 * scale and the last release restores it.
 */
#include "platform/core/game_pause.h"

#include <algorithm>

#include "platform/core/world.h"

namespace platform {

bool GamePause::heldFor(std::string_view reason) const {
    return std::find(reasons_.begin(), reasons_.end(), reason) != reasons_.end();
}

void GamePause::hold(std::string_view reason) {
    if (heldFor(reason)) return;
    // Only the first hold saves the scale; a later one would save the paused 0.
    if (reasons_.empty()) {
        timeScaleBefore_ = world_.clock().timeScale();
        world_.clock().setTimeScale(0);
    }
    reasons_.emplace_back(reason);
}

void GamePause::release(std::string_view reason) {
    auto it = std::find(reasons_.begin(), reasons_.end(), reason);
    if (it == reasons_.end()) return;
    reasons_.erase(it);
    if (reasons_.empty()) world_.clock().setTimeScale(timeScaleBefore_);
}

} // namespace platform
