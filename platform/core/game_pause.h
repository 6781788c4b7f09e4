#pragma once
// The game's pause, held for named reasons (an open settings panel, a phone
// turned sideways, an ad on screen): while any reason holds, game time stops,
// so no fixed step runs, nothing moves and timed routines wait. Real time and
// frame updates go on, so panels stay live. Releasing the last reason gives the
// time scale back as it was before the first hold.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/system.h"

namespace platform {

class World;

class GamePause : public System {
public:
    explicit GamePause(World& world) : world_(world) {}

    // Holding a reason twice holds it once; releasing one not held does nothing.
    void hold(std::string_view reason);
    void release(std::string_view reason);
    bool paused() const { return !reasons_.empty(); }
    bool heldFor(std::string_view reason) const;
    const std::vector<std::string>& reasons() const { return reasons_; }

private:
    World& world_;
    std::vector<std::string> reasons_;
    float timeScaleBefore_ = 1;
};

} // namespace platform
