#pragma once
// What the clans (combat/) call in the folders above them, each through an
// interface the class there implements: the army (Baracking) and the tutorial
// (TutorialController) through provider<>(), the plot a clan stands on
// (LandPiece) and the workers' tools (UpgradeCenter) through the component.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace game {

class troopCtrl;
class EnemyManager;

class Army {
public:
    // A troop fell in battle: it is taken from the army and falls, facing `lookpos`.
    virtual void killtroop(troopCtrl* tc, platform::Vec3 lookpos, float time) = 0;
    // The troops still alive.
    virtual int livetroops() const = 0;
    // The army's troop list, in the order they joined (some may be gone).
    virtual const std::vector<platform::Ref<troopCtrl>>& armytroops() const = 0;

protected:
    ~Army() = default;
};

class ClanProgress {
public:
    // A clan has been beaten in battle.
    virtual void enemyunlock(EnemyManager* enm) = 0;

protected:
    ~ClanProgress() = default;
};

// A land plot's number.
class PlotIndex {
public:
    virtual int plotindex() const = 0;

protected:
    ~PlotIndex() = default;
};

// What a worker's hit yields at the tools' levels.
class WorkerYields {
public:
    virtual float workercurrentwoodperhit() const = 0;
    virtual float workercurrentfoodperhit() const = 0;

protected:
    ~WorkerYields() = default;
};

} // namespace game
