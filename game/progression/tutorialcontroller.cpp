/*
 * Leads the player through the tutorial by a step number in the store, which is the only record of
 * progress; no member caches it. Amount goals are polled each frame, while buildings, the plot and
 * the clan report through the unlock calls. Both ways end in advance, which stores the next step,
 * swaps the hints and then checks whether the new goal was already met. At scene start the same
 * number decides which sites, plots, blockers and hint are shown.
 */
#include "game/progression/tutorialcontroller.h"

#include <iterator>
#include <typeinfo>

#include "game/buildings/baracking.h"
#include "game/buildings/buildable.h"
#include "game/buildings/landpiece.h"
#include "game/buildings/shoppable.h"
#include "game/combat/enemymanager.h"
#include "game/common/interface.h"
#include "game/common/provider.h"
#include "game/player/playermovectrl.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "platform/store/stored_value.h"

namespace game {

namespace {

// A completed building of exactly this class, as the buildings report themselves.
template <class T> Buildable* completedOfExactly(platform::World& world) {
    // typeid on the object gives its real class, so one derived from T is passed over, just as
    // buildingunlock would refuse it.
    for (T* b : world.findComponents<T>(true))
        if (b->unlocked && typeid(*b) == typeid(T)) return b;
    return nullptr;
}

} // namespace

void TutorialController::visitFields(platform::FieldVisitor& v) {
    v("tut1", tut1);
    v("tut2", tut2);
    v("tut3", tut3);
    v("tut4", tut4);
    v("tut5", tut5);
    v("tut6", tut6);
    v("tut7", tut7);
    v("tut8", tut8);
    v("tutfin", tutfin);
    v("shop", shop);
    v("thirdland", thirdland);
    v("thirdlandblocker", thirdlandblocker);
    v("barack", barack);
    v("firstland", firstland);
    v("firstlandblocker", firstlandblocker);
    v("secondland", secondland);
    v("secondlandblocker", secondlandblocker);
    v("restunlockables", restunlockables);
    v("restlockables", restlockables);
    v("tutenenmy", tutenenmy);
}

int TutorialController::tutorialstate() {
    return platform::StoredCount(std::string(kTutorialStateKey), 0, platform::kLevelRange).get();
}

void TutorialController::settutorialstate(int value) {
    platform::StoredCount(std::string(kTutorialStateKey), 0, platform::kLevelRange).set(value);
}

// The cast sees only 1 to 7, each a named step: a stored -1 gives GatherWood and a stored 12 gives
// Finished.
TutorialStep TutorialController::step() {
    const int stored = tutorialstate();
    return stored <= 0           ? TutorialStep::GatherWood
           : stored >= kFinished ? TutorialStep::Finished
                                 : TutorialStep(stored);
}

platform::Ref<platform::Object> TutorialController::hint(int step) const {
    const platform::Ref<platform::Object> hints[] = {tut1, tut2, tut3, tut4, tut5, tut6, tut7, tut8};
    // A step added to the enum without a hint here stops the build.
    static_assert(std::size(hints) == kHintCount);
    // Finished is 8 and so has no hint; advancing from the last step therefore shows none.
    if (step < 0 || step >= kHintCount) return {};
    return hints[step];
}

// The lambdas read `instance` when they are called instead of capturing this object, so they
// follow whichever tutorial is current and give null when there is none.
TutorialController::TutorialController() {
    provideThrough<BuildingProgress>([]() -> BuildingProgress* { return instance.get(); });
    provideThrough<ClanProgress>([]() -> ClanProgress* { return instance.get(); });
}

void TutorialController::awake() {
    instance = this;
    showworld(step());
}

// A plot and its blocker test the same step in opposite ways, so one is on while the other is off.
// At GatherFood (4) the shop and the first plot are shown, and the second and third plots are
// still blocked.
void TutorialController::showworld(TutorialStep state) {
    ui::setActive(shop, state > TutorialStep::GatherWood);
    ui::setActive(firstland, state > TutorialStep::GatherGold);
    ui::setActive(secondland, state > TutorialStep::GatherFood);
    ui::setActive(thirdland, state > TutorialStep::BuyTroops);
    ui::setActive(firstlandblocker, state <= TutorialStep::GatherGold);
    ui::setActive(secondlandblocker, state <= TutorialStep::GatherFood);
    ui::setActive(thirdlandblocker, state <= TutorialStep::BuyTroops);
    for (int k = 0; k < kHintCount; ++k) ui::setActive(hint(k), int(state) == k);
}

void TutorialController::start() {
    // A scene that starts with the tutorial finished never passes through enemyunlock, so the rest
    // is opened here.
    if (step() == TutorialStep::Finished) unlockrest();
}

void TutorialController::onDestroy() {
    // Another tutorial may have taken `instance` since; it must not be cleared by this one
    // leaving.
    if (instance == this) instance = nullptr;
}

void TutorialController::unlockrest() {
    for (const auto& o : restunlockables) ui::setActive(o, true);
    for (const auto& o : restlockables) ui::setActive(o, false);
}

void TutorialController::advance(TutorialStep state) {
    const TutorialStep next = nextStep(state);
    // Must be stored before completeIfAlreadyMet runs: the unlock calls read the step from the
    // store and would ignore the event under the old one.
    settutorialstate(int(next));
    ui::setActive(hint(state), false);
    ui::setActive(hint(next), true);
    completeIfAlreadyMet(next);
}

// Goes through the public unlock calls, so their checks and follow-ups run as for a live event. If
// the shop already stands when the wood goal is met, the step goes from 0 to 1 and at once to 2.
// It stops there, because an amount goal waits for update.
void TutorialController::completeIfAlreadyMet(TutorialStep state) {
    switch (state) {
    case TutorialStep::BuildShop:
        if (Buildable* b = completedOfExactly<Shoppable>(world())) buildingunlock(b);
        break;
    case TutorialStep::BuyFirstPlot:
        if (auto* plot = firstland ? firstland->getComponent<LandPiece>() : nullptr; plot && plot->unlocked)
            landunlock(plot);
        break;
    case TutorialStep::BuildBarracks:
        if (Buildable* b = completedOfExactly<Baracking>(world())) buildingunlock(b);
        break;
    case TutorialStep::BeatTutorialClan:
        if (tutenenmy && tutenenmy->vanquished) enemyunlock(tutenenmy.get());
        break;
    default: // amount goals are tested every frame
        break;
    }
}

void TutorialController::update() {
    auto* player = PLayerMoveCtrl::instance.get();
    if (!player) return;
    // The step is read once, so at most one amount goal completes in a frame. What each case
    // switches on after advance must agree with showworld, which sets up the same objects when a
    // scene starts at a later step.
    switch (step()) {
    case TutorialStep::GatherWood:
        // Strictly more: exactly 50 wood does not pass, while exactly 4 gold does in the next
        // case.
        if (player->woodpool() > kWoodGoal) {
            advance(TutorialStep::GatherWood);
            ui::setActive(shop, true);
        }
        break;
    case TutorialStep::GatherGold:
        if (player->goldpool() >= kGoldGoal) {
            advance(TutorialStep::GatherGold);
            ui::setActive(firstland, true);
            ui::setActive(firstlandblocker, false);
        }
        break;
    case TutorialStep::GatherFood:
        if (player->foodpool() > kFoodGoal) {
            advance(TutorialStep::GatherFood);
            ui::setActive(secondland, true);
            ui::setActive(secondlandblocker, false);
        }
        break;
    case TutorialStep::BuyTroops: {
        auto* barracks = Baracking::instance.get();
        if (barracks && barracks->troops.size() > kTroopGoal) {
            advance(TutorialStep::BuyTroops);
            ui::setActive(thirdland, true);
            ui::setActive(thirdlandblocker, false);
        }
        break;
    }
    default:
        break;
    }
}

void TutorialController::buildingunlock(Buildable* bld) {
    if (!bld) return;
    // A building completed during another step is ignored here; completeIfAlreadyMet finds it when
    // its step begins.
    const TutorialStep state = step();
    // The exact class: a building derived from the shop or the barracks is not one.
    if (state == TutorialStep::BuildShop && typeid(*bld) == typeid(Shoppable))
        advance(TutorialStep::BuildShop);
    else if (state == TutorialStep::BuildBarracks && typeid(*bld) == typeid(Baracking))
        advance(TutorialStep::BuildBarracks);
}

void TutorialController::landunlock(LandPiece* land) {
    if (!land || step() != TutorialStep::BuyFirstPlot) return;
    // Other plots may open during this step; only the one on `firstland` counts.
    if (!firstland || firstland->getComponent<LandPiece>() != land) return;
    advance(TutorialStep::BuyFirstPlot);
}

void TutorialController::enemyunlock(EnemyManager* enm) {
    if (!enm || step() != TutorialStep::BeatTutorialClan || tutenenmy != enm) return;
    advance(TutorialStep::BeatTutorialClan);
    // The rest opens at once and does not wait for the closing hint. Finished is already stored,
    // so a scene left during those seconds loses no progress.
    startRoutine(finish(kClosingHintSeconds));
    unlockrest();
}

platform::Routine TutorialController::finish(float fintime) {
    ui::setActive(tutfin, true);
    co_await platform::waitSeconds(fintime);
    ui::setActive(tutfin, false);
}

} // namespace game
