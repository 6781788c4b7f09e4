/*
 * Compares the screen's orientation with the last applied state every update and, on a change,
 * switches the children and the pause hold together. start() forces the first application, and
 * onDisable() gives the hold back.
 */
#include "platform/ui/turn_upright_card.h"

#include "platform/core/game_pause.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/screen.h"

namespace platform {

void TurnUprightCard::start() {
    // The children start as the template made them: set them either way.
    const bool sideways = Screen::heldSideways();
    // The opposite of the wanted state, or show() would return early and leave the children as
    // they were.
    shown_ = !sideways;
    show(sideways);
}

void TurnUprightCard::update() {
    if (Screen::heldSideways() != shown_) show(!shown_);
}

void TurnUprightCard::onDisable() {
    if (auto* pause = world().findSystem<GamePause>()) pause->release(kPauseReason);
    // With this cleared, an update after enabling again takes the hold anew if the screen is still
    // sideways.
    shown_ = false;
}

void TurnUprightCard::show(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    Transform& t = transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) t.child(i)->object().setActive(shown);
    GamePause& pause = world().system<GamePause>();
    if (shown)
        pause.hold(kPauseReason);
    else
        pause.release(kPauseReason);
}

} // namespace platform
