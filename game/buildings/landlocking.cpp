/*
 * Switches its object off when something on the player layer enters the trigger.
 */
#include "game/buildings/landlocking.h"

#include "game/player/interactible.h"
#include "platform/core/object.h"

namespace game {

void landlocking::onTriggerEnter(platform::Collider& other) {
    if (Interactible::isPlayerLayer(other)) object().setActive(false);
}

} // namespace game
