#pragma once
// A trigger zone: its hooks run when a collider on the layer "Player" enters
// or leaves the volume. Other layers are ignored; the test is by layer, not tag.
#include "platform/core/component.h"

namespace game {

class Interactible : public platform::Behaviour {
  public:
    virtual void PlayerEntered() {}
    virtual void PlayerExited() {}
    virtual void onStart() {}

    void start() override { onStart(); }
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

    // Whether a collider's object is on the layer named "Player".
    static bool isPlayerLayer(const platform::Collider& other);
};

} // namespace game
