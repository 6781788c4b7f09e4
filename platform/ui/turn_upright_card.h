#pragma once
// The card that asks the player to turn a sideways phone upright. Its
// children (the card's shade and text) are shown while the screen is held
// sideways, and the game's pause is held for "landscape" as long; turning the
// phone upright hides them and lets the game go on. A desktop window never
// shows it (it letterboxes the portrait game instead).
#include "platform/core/component.h"

namespace platform {

class TurnUprightCard : public Behaviour {
public:
    static constexpr const char* kPauseReason = "landscape";

    void start() override;
    void update() override;
    void onDisable() override;
    bool shown() const { return shown_; }

private:
    void show(bool shown);
    bool shown_ = false;
};

} // namespace platform
