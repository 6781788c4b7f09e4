#pragma once
// Baracking: the barracks. Only what the building sites and the player reach
// today is declared here; the barracks work fills the rest (its army, prices,
// panel) without changing these signatures.
#include <vector>

#include "game/buildings/buildable.h"
#include "platform/core/ref.h"

namespace game {

class troopCtrl;
class ResourcePoint;

class Baracking : public Buildable {
public:
    // The single barracks; absent until one starts.
    static inline platform::Ref<Baracking> instance;

    // The live troop list, first troop first.
    std::vector<platform::Ref<troopCtrl>> troops;

    // Gives up the first troop of the list; false when the list is empty.
    // The barracks work fills this; until then there are no troops to give.
    bool trykillonetroop() { return false; }
    // Deals the resource points out to the troops in turn. The barracks work fills this.
    void disributeresources(const std::vector<ResourcePoint*>& /*resources*/) {}
};

} // namespace game
