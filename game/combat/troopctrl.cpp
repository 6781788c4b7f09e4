#include "game/combat/troopctrl.h"

#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"

namespace game {

void troopCtrl::visitFields(platform::FieldVisitor& v) {
    platform::Behaviour::visitFields(v);
    v("player", player);
    v("resource", resource);
}

} // namespace game
