#include "game/buildings/sawmilling.h"

#include "game/player/playermovectrl.h"
#include "platform/store/store.h"

namespace game {

namespace {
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
    return platform::KeyValueStore::current().getFloat(kWoodStoreKey, 0);
}
void Sawmilling::setwoodstore(float value) {
    platform::KeyValueStore::current().setFloat(kWoodStoreKey, value);
}
int Sawmilling::currentupgradeindex() const {
    return platform::KeyValueStore::current().getInt("BUILDING_UPGRADE_INDEX_" + std::to_string(costindex),
                                                     0);
}
void Sawmilling::setcurrentupgradeindex(int value) {
    platform::KeyValueStore::current().setInt("BUILDING_UPGRADE_INDEX_" + std::to_string(costindex), value);
}

void Sawmilling::OnStart() {
    if (auto* player = PLayerMoveCtrl::instance.get()) {
        player->resetvariables.add(*this, [this] {
            setwoodstore(0);
            setcurrentupgradeindex(0);
        });
    }
}

} // namespace game
