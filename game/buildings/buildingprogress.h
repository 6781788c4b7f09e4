#pragma once
// What the buildings tell the tutorial (TutorialController in progression/),
// through provider<BuildingProgress>().
namespace game {

class Buildable;
class LandPiece;

class BuildingProgress {
public:
    // A building has been completed (also when found completed at start-up).
    virtual void buildingunlock(Buildable* bld) = 0;
    // A land plot has opened (also when it is found open at start-up).
    virtual void landunlock(LandPiece* land) = 0;

protected:
    ~BuildingProgress() = default;
};

} // namespace game
