#pragma once
// MilestoneCelebration: the moments of a game (a plot bought, a clan beaten,
// the tutorial finished, the game won) each get the "fanfare" cue, a
// milestone vibration, a large card saying what was won and a confetti burst.
// It watches the plots, the clans and the tutorial's step from frame to frame,
// so what is found open or beaten when the scene starts is no moment. Of
// several moments in one frame the card names the largest.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace platform {
class Object;
class Label;
} // namespace platform

namespace game {

class LandPiece;
class EnemyManager;
class ConfettiBurst;

enum class Milestone { None, PlotBought, ClanBeaten, TutorialDone, GameWon };

struct MilestoneCard {
    std::string title, text;
};
// The card's words; `clan` names the clan beaten, if one was.
MilestoneCard milestoneCard(Milestone kind, const std::string& clan);

class MilestoneCelebration : public platform::Behaviour {
public:
    // Scene values.
    platform::Ref<platform::Object> card;
    platform::Ref<platform::Label> title, text;
    platform::Ref<ConfettiBurst> confetti;
    float cardSeconds = 3.5f; // game time the card stays

    void visitFields(platform::FieldVisitor& v) override;
    void update() override;

    // Celebrates now (the watch calls it; tests may too).
    void celebrate(Milestone kind, const std::string& clan = {});
    Milestone last() const { return last_; }

private:
    struct Watched {
        std::vector<platform::Ref<LandPiece>> plots;
        std::vector<bool> plotOpen;
        std::vector<platform::Ref<EnemyManager>> clans;
        std::vector<bool> clanBeaten;
        int tutorialStep = 0;
    };
    void watch();
    platform::Routine showCard();

    Watched seen_;
    int framesSeen_ = 0;
    Milestone last_ = Milestone::None;
    platform::RoutineHandle cardRoutine_;
};

} // namespace game
