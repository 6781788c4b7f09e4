#pragma once
// landlocking: a marker where a path opens. The first time the player's body
// enters its trigger volume it switches its own object off; contacts on any
// other layer leave it in place. No per-frame work.
#include "platform/core/component.h"

namespace game {

class landlocking : public platform::Behaviour {
public:
    void onTriggerEnter(platform::Collider& other) override;
};

} // namespace game
