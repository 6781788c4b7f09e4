#pragma once
// TutorialController: leads a new player through the opening in eight goals
// (wood, the shop, gold, the first plot, food, the barracks, three troops, the
// tutorial clan). The step lives in the store under "TUT_STATE" and is not
// part of the game-wide reset, so a finished tutorial stays finished. Amount
// goals are tested every frame; the building sites, land plots and the clan
// report their events here.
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

class TutorialController : public platform::Behaviour, public BuildingProgress, public ClanProgress {
public:
    // The single tutorial; set when it is created, absent until then.
    static inline platform::ProcessInstance<platform::Ref<TutorialController>> instance;

    TutorialController();

    static constexpr int kHintCount = 8;
    static constexpr int kFinished = 8;
    static constexpr float kClosingHintSeconds = 3.0f;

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

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void showworld(int state);
    void unlockrest();
    // Hides the hint of `state`, stores state + 1 and shows the next hint.
    void advance(int state);
};

} // namespace game
