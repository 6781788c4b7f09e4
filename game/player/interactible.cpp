/*
 * Passes trigger events on to the virtual hooks, which a derived class overrides, after filtering
 * them by the other collider's layer.
 */
#include "game/player/interactible.h"

#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"

namespace game {

bool Interactible::isPlayerLayer(const platform::Collider& other) {
    // Looked up on the first call and kept for the life of the process, so later calls only
    // compare numbers.
    static const int playerLayer = platform::layerFromName("Player");
    return other.object().layer() == playerLayer;
}

void Interactible::onTriggerEnter(platform::Collider& other) {
    if (isPlayerLayer(other)) PlayerEntered();
}

void Interactible::onTriggerExit(platform::Collider& other) {
    if (isPlayerLayer(other)) PlayerExited();
}

} // namespace game
