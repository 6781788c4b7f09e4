#include "game/combat/clanindex.h"

#include "game/buildings/landpiece.h"
#include "game/combat/enemymanager.h"
#include "platform/core/object.h"

namespace game {

int clanindex(EnemyManager& clan) {
    if (clan.enemylandindex != 0) return clan.enemylandindex;
    LandPiece* plot = clan.object().getComponentInParent<LandPiece>();
    return plot ? plot->landindex : 0;
}

} // namespace game
