#pragma once
// TutorialController: leads a new player through the opening in eight goals
// (wood, the shop, gold, the first plot, food, the barracks, three troops, the
// tutorial clan). The step lives in the store under "TUT_STATE" and is not
// part of the game-wide reset, so a finished tutorial stays finished. Amount
// goals are tested every frame; the building sites, land plots and the clan
// report their events here.
#include <cstddef>
#include <string_view>
#include <vector>

#include "game/buildings/buildingprogress.h"
#include "game/combat/interfaces.h"
#include "platform/core/component.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace platform {
class Object;
}

namespace game {

class Buildable;
class LandPiece;
class EnemyManager;

inline constexpr std::string_view kTutorialStateKey = "TUT_STATE";

// The tutorial's steps in order, as stored under TUT_STATE: each names the
// goal that completes it. `Finished` follows the last.
enum class TutorialStep : int {
    GatherWood,       // more than 50 wood
    BuildShop,        // the shop built
    GatherGold,       // 4 gold
    BuyFirstPlot,     // the first plot bought
    GatherFood,       // more than 150 food
    BuildBarracks,    // the barracks built
    BuyTroops,        // three troops
    BeatTutorialClan, // the tutorial clan beaten
    Finished,
};
inline constexpr int kTutorialStepCount = int(TutorialStep::Finished);
inline constexpr TutorialStep nextStep(TutorialStep step) {
    return step == TutorialStep::Finished ? step : TutorialStep(int(step) + 1);
}

class TutorialController : public platform::Behaviour, public BuildingProgress, public ClanProgress {
public:
    // The single tutorial; set when it is created, absent until then.
    static inline platform::ProcessInstance<platform::Ref<TutorialController>> instance;

    TutorialController();

    static constexpr int kHintCount = kTutorialStepCount;
    static constexpr int kFinished = int(TutorialStep::Finished);
    static constexpr float kClosingHintSeconds = 3.0f;
    // The amount goals: more wood than this, at least this much gold, more
    // food than this, more troops than this.
    static constexpr float kWoodGoal = 50;
    static constexpr float kGoldGoal = 4;
    static constexpr float kFoodGoal = 150;
    static constexpr std::size_t kTroopGoal = 2;

    // Scene values, in declaration order. tut[k] is the hint of step k.
    platform::Ref<platform::Object> tut1, tut2, tut3, tut4, tut5, tut6, tut7, tut8;
    platform::Ref<platform::Object> tutfin;
    platform::Ref<platform::Object> shop;
    platform::Ref<platform::Object> thirdland;
    platform::Ref<platform::Object> thirdlandblocker;
    platform::Ref<platform::Object> barack; // not used by any operation
    platform::Ref<platform::Object> firstland;
    platform::Ref<platform::Object> firstlandblocker;
    platform::Ref<platform::Object> secondland;
    platform::Ref<platform::Object> secondlandblocker;
    std::vector<platform::Ref<platform::Object>> restunlockables;
    std::vector<platform::Ref<platform::Object>> restlockables;
    platform::Ref<EnemyManager> tutenenmy;

    void visitFields(platform::FieldVisitor& v) override;

    // The step, 0 to 8, read and written straight through the store.
    static int tutorialstate();
    static void settutorialstate(int value);
    // The stored step, clamped to the steps there are.
    static TutorialStep step();

    // A building has been completed (also when found completed at start-up).
    void buildingunlock(Buildable* bld) override;
    // A land plot has opened (also when it is found open at start-up).
    void landunlock(LandPiece* land) override;
    // A clan has been beaten in battle.
    void enemyunlock(EnemyManager* enm) override;
    // Shows the closing hint for `fintime` seconds of game time.
    platform::Routine finish(float fintime);

    // The hint object of step `step` (0 to 7); absent for any other.
    platform::Ref<platform::Object> hint(int step) const;
    platform::Ref<platform::Object> hint(TutorialStep step) const { return hint(int(step)); }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void showworld(TutorialStep state);
    void unlockrest();
    // Hides the hint of `state`, stores the next step and shows its hint; a
    // next step whose goal is already met completes at once.
    void advance(TutorialStep state);
    // Completes `state` when its event goal (a building, the plot, the clan)
    // was reached before the step began.
    void completeIfAlreadyMet(TutorialStep state);
};

} // namespace game
