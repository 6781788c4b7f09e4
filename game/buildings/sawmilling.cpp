/*
 * Adds the sawmill's scene fields and two stored numbers, wood and upgrade index, to the common
 * building site. Both go through the store on each access with no copy kept here, and OnStart
 * hooks them into the player's reset list.
 */
#include "game/buildings/sawmilling.h"

#include "game/player/playermovectrl.h"
#include "platform/store/store.h"
#include "platform/store/stored_value.h"

namespace game {

namespace {
// The key holds no site index, so all sawmills share one wood amount.
constexpr const char* kWoodStoreKey = "SAWMILL_WOOD_STORAGE";
}

void SawmillUpgrade::visitFields(platform::FieldVisitor& v) {
    v("value", value);
    v("text", text);
    v("cost", cost);
}

void Sawmilling::visitFields(platform::FieldVisitor& v) {
    Buildable::visitFields(v);
    v("woodgenerationRate", woodgenerationRate);
    v("woodgenerationCap", woodgenerationCap);
    v("gap", gap);
    v("upgradepath", upgradepath);
    v("stackorigin", stackorigin);
    v("log", log);
    v("logs", logs);
}

float Sawmilling::woodstore() const {
    return platform::StoredFloat(kWoodStoreKey, 0).get();
}
void Sawmilling::setwoodstore(float value) {
    platform::StoredFloat(kWoodStoreKey, 0).set(value);
}
int Sawmilling::currentupgradeindex() const {
    return upgradeindex().get();
}
void Sawmilling::setcurrentupgradeindex(int value) {
    upgradeindex().set(value);
}

void Sawmilling::OnStart() {
    // With no player at this point, no reset handler is added.
    if (auto* player = PLayerMoveCtrl::instance.get()) {
        player->resetvariables.add(*this, [this] {
            setwoodstore(0);
            setcurrentupgradeindex(0);
        });
    }
}

} // namespace game
