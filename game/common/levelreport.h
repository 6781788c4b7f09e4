#pragma once
// The progress report (Analytics in progression/), as the plots and the clans
// reach it: through provider<LevelReport>().
namespace game {

class LevelReport {
public:
    // A land plot was opened during play.
    virtual void levelwin() = 0;
    // A battle was lost.
    virtual void levelfailed() = 0;

protected:
    ~LevelReport() = default;
};

} // namespace game
