#pragma once
// Buildable: the building site every constructible building starts as. While
// the player stands still inside its trigger volume it draws wood from the
// player's pool at `drainrate` and takes the workers it needs from the
// barracks; once both costs are paid it unlocks, and from then on the volume
// serves the building's own function through the four hooks below. What is
// still owed lives in the store, so a half-built site survives restarts.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/store/stored_value.h"

namespace platform {
class Object;
class Label;
} // namespace platform

namespace game {

class Buildable : public platform::Behaviour {
public:
    // Scene values, in declaration order.
    float buildcost = 0;   // wood the building costs in all
    float drainrate = 0;   // wood per second drawn while the player stands still inside
    int buildcostppl = 0;  // workers (troops) the building costs
    bool unlocked = false; // never persisted: recomputed at start from the stored costs
    int costindex = 0;     // identity in the store keys; unique over all buildings
    std::vector<platform::Ref<platform::Object>> tobedisabled;
    std::vector<platform::Ref<platform::Object>> tobeenabled;
    std::vector<platform::Ref<platform::Object>> buildparts;
    platform::Ref<platform::Label> unlockremaining; // optional
    platform::Ref<platform::Label> pplremaining;    // optional

    void visitFields(platform::FieldVisitor& v) override;

    // Persisted remaining costs, read and written straight through the store.
    float costremaining() const;
    void setcostremaining(float value);
    int pplcostremaining() const;
    void setpplcostremaining(int value);
    std::string woodcostkey() const;   // "REMAINING_WOODCOST_OF_BUILDING_<costindex>"
    std::string peoplecostkey() const; // "REMAINING_PEOPLECOST_OF_BUILDING_<costindex>"
    // The level bought of a building with an upgrade path (barracks, sawmill).
    std::string upgradeindexkey() const; // "BUILDING_UPGRADE_INDEX_<costindex>"
    platform::StoredCount upgradeindex() const;

    // Pays `amount` wood (as far as the player has it) and unlocks when nothing
    // is left to pay; with `saveppl` no troop is taken.
    void tryunlocking(float amount, bool saveppl);
    // Pays the worker cost from the barracks' troops unless `atstart`, and
    // refreshes the worker label.
    void mancost(bool atstart);

    // The virtual operations in their slot order: the hooks the derived
    // buildings fill (the base does nothing) around unlock, which completes
    // the building and is not replaced.
    virtual void OnStart() {}
    virtual void unlock();
    virtual void functionalityStay() {}
    virtual void functionalityEnter() {}
    virtual void functionalityExit() {}

    // Start-up and trigger handling are the same for every building.
    void start() final;
    void onTriggerEnter(platform::Collider& other) final;
    void onTriggerStay(platform::Collider& other) final;
    void onTriggerExit(platform::Collider& other) final;

private:
    // The player enters the finished building: its function starts.
    void enterbuilding(platform::Collider& other);
    // On the layer "Player" and not tagged "cone".
    static bool countsAsPlayer(const platform::Collider& other);
};

} // namespace game
