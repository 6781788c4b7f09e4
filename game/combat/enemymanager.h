#pragma once
// EnemyManager: one enemy clan. It owns a piece of enemy land, the units
// placed below it and at most one tower, and keeps its surviving unit count in
// the store, so losses stay inflicted across defeats and restarts. After every
// enemy death it checks whether the clan is beaten (and opens its land), after
// every troop death whether the player has lost the attempt.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace game {

class troopCtrl;
class EnemyController;
class EnemyTower;

class EnemyManager : public platform::Behaviour {
public:
    // Scene values and state, in declaration order.
    std::vector<platform::Ref<troopCtrl>> addedtroops;       // not used by any operation
    std::vector<platform::Ref<troopCtrl>> incomingtroops;    // not used by any operation
    std::vector<platform::Ref<EnemyController>> enemytroops; // the living units, in hierarchy order
    platform::Ref<EnemyTower> enemytowers;                   // the clan's tower, may be absent
    int thisnumbershouldbequaltoinitialenemycount = 5;       // units placed below the clan
    int enemylandindex = 0; // number in store keys; 0 takes the land plot's landindex
    std::vector<platform::Ref<platform::Object>> tobedisabled; // switched off when the land opens
    std::vector<platform::Ref<platform::Object>> tobeenabled;  // switched on when the land opens
    float combatime = 1; // length of one fight in seconds; not a scene value
    bool vanquished = false;
    float goldeductable = 0; // taken at the last defeat
    float woodeductable = 0;

    void visitFields(platform::FieldVisitor& v) override;
    void awake() override;
    void start() override;

    // Persisted under "NUM_TROOPS_ENEMY_<enemylandindex>", default
    // thisnumbershouldbequaltoinitialenemycount.
    int enemycountracker() const;
    void setenemycountracker(int value);
    std::string countkey() const;

    // A unit has fallen; its object goes `time` + 2 s later.
    void checkremove(EnemyController* en, float time);
    // The win check only.
    void checkremove(EnemyTower* en);
    // Whether the clan is beaten; writes one console line with the figures.
    bool winconditionmet();
    // A troop has fallen to this clan at `lookpos`; decides the defeat.
    void killplayertroop(troopCtrl* playertroop, platform::Vec3 lookpos, float time);
    // The clan is beaten in battle.
    void playerwin();
    // Opens the clan's land.
    void unlock();
    // The defeat panel's button.
    void playerlose();
    float getime() const { return combatime; }

private:
    platform::Routine startup();
    void defeat();
};

} // namespace game
