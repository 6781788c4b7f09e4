#include "game/combat/clanindex.h"

#include "game/combat/enemymanager.h"

namespace game {

int clanindex(EnemyManager& clan) {
    return clan.enemylandindex;
}

} // namespace game
