#pragma once
// The index a clan's store keys end in: its own `enemylandindex`, or when that
// is 0 the `landindex` of the land plot on its object or above it.
namespace game {

class EnemyManager;

int clanindex(EnemyManager& clan);

} // namespace game
