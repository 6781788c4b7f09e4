#pragma once
// EnemyTower: a clan's tower. Its health lives in the store; every troop that
// touches it takes one point and dies doing so, its parts break off as the
// health falls, and at 0 it collapses (its object goes inactive, also on
// every later start) until the game-wide reset restores it.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace platform {
class Label;
}

namespace game {

class troopCtrl;
class EnemyManager;
class piecemanager;

class EnemyTower : public platform::Behaviour {
public:
    // Scene values, in declaration order.
    platform::Ref<EnemyManager> enemyparent;         // set by the clan at its creation
    int fullhealth = 0;                              // full health and the default of the stored health
    platform::Ref<platform::Label> num;              // shows the health
    std::vector<platform::Ref<piecemanager>> pieces; // broken off in this order

    void visitFields(platform::FieldVisitor& v) override;
    void start() override;
    void onCollisionEnter(const platform::Collision& collision) override;

    // Persisted under "NUM_TOWER_ENEMY_<the clan's enemylandindex>", default `fullhealth`.
    int health() const;
    void sethealth(int value);
    std::string healthkey() const;
    bool destroyed() const { return health() <= 0; }

    // One troop strikes the tower.
    void deathmanagement(troopCtrl* troop);
    // Shows the health and breaks the parts the damage calls for, each after `time` seconds.
    void scatterpart(float time);
};

} // namespace game
