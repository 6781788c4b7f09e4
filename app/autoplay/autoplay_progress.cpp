// What the bot tells: a line per tutorial step and per clan beaten, the
// pools sampled for the chart, the milestones with the pools at each, and
// where and why it got stuck.
#include <algorithm>
#include <cstdio>
#include <typeinfo>

#include "app/autoplay/autoplayer.h"
#include "app/autoplay/world_view.h"
#include "game/buildings/baracking.h"
#include "game/buildings/combatpanelctrl.h"
#include "game/buildings/landpiece.h"
#include "game/buildings/shoppable.h"
#include "game/combat/enemymanager.h"
#include "game/combat/enemytower.h"
#include "game/player/playermovectrl.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "platform/ui/graphic.h"

namespace app {

using game::TutorialStep;
using Tutorial = game::TutorialController;

namespace {

// A goal newer than this when the time runs out says the game was still moving.
constexpr double kSecondsOfProgress = 60;

// The amounts are plain text, while stepGoalLooksMet compares with the tutorial's constants, so
// changing a goal means changing both.
const char* stepGoal(TutorialStep step) {
    switch (step) {
    case TutorialStep::GatherWood:
        return "more than 50 wood";
    case TutorialStep::BuildShop:
        return "the shop built";
    case TutorialStep::GatherGold:
        return "4 gold";
    case TutorialStep::BuyFirstPlot:
        return "the first plot bought";
    case TutorialStep::GatherFood:
        return "more than 150 food";
    case TutorialStep::BuildBarracks:
        return "the barracks built";
    case TutorialStep::BuyTroops:
        return "three troops";
    case TutorialStep::BeatTutorialClan:
        return "the tutorial clan beaten";
    case TutorialStep::Finished:
        break;
    }
    return "the tutorial done";
}

// Fractions are cut off and minutes are not carried into hours: 3725.9 seconds gives "62:05".
std::string clock(double seconds) {
    const int whole = int(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

// The step the hints on screen say: the one whose hint is shown, else Finished.
TutorialStep visibleStep(const game::TutorialController& tutorial) {
    // When several hints are shown at once, the lowest step wins.
    for (int k = 0; k < game::kTutorialStepCount; ++k) {
        auto hint = tutorial.hint(k);
        if (hint && hint->activeInHierarchy()) return TutorialStep(k);
    }
    return TutorialStep::Finished;
}

bool labelSays(const platform::Ref<platform::Label>& label, const char* text) {
    return label && label->object().activeInHierarchy() && label->text == text;
}

int armySize() {
    auto* barracks = game::Baracking::instance.get();
    return barracks ? int(barracks->troops.size()) : 0;
}

} // namespace

// The game scene's first frame: the start's values.
void Autoplayer::firstLook() {
    // Waits for the player because the milestone copies the player's pools. The army size is taken
    // here too, so troops present at the start are the baseline for noteArmy, and looked_ holds
    // back both noteArmy and sample until then.
    if (looked_ || !game::PLayerMoveCtrl::instance) return;
    looked_ = true;
    troopsSeen_ = armySize();
    addMilestone("start");
    nextSample_ = now_; // the chart's first row holds these values
}

// A clan this run beats was seen standing first; one found beaten as it
// starts was beaten in an earlier session and is not reported as this run's.
void Autoplayer::noteClans(platform::World& world) {
    // Runs on every call, so the two lists carry the memory: standing_ holds clans seen undefeated
    // after they started, beaten_ those already counted. A clan goes into beaten_ once and is
    // skipped from then on.
    for (auto* clan : world.system<WorldView>().clans()) {
        const platform::Object* object = &clan->object();
        const bool seen = std::find(standing_.begin(), standing_.end(), object) != standing_.end();
        if (!clan->vanquished) {
            // A clan that has not started yet is not taken as standing, since its vanquished flag
            // may still be about to change.
            if (!seen && clan->hasStarted()) standing_.push_back(object);
            continue;
        }
        if (std::find(beaten_.begin(), beaten_.end(), object) != beaten_.end()) continue;
        beaten_.push_back(object);
        if (!seen) {
            ++beatenEarlier_;
            continue;
        }
        // The count includes clans beaten earlier: with two of those, the first win of this run
        // prints "3 so far".
        std::printf("autoplay: %s clan %s beaten (%d so far)\n", clock(now_).c_str(), object->name().c_str(),
                    int(beaten_.size()));
        addMilestone("clan:" + object->name());
    }
}

// firstLook goes first so that "start" precedes every other milestone. The step, clan and victory
// checks each compare the scene with what was stored on the last call, so an event is reported on
// the call that first sees it.
void Autoplayer::noteProgress(platform::World& world) {
    firstLook();
    if (auto* tutorial = game::TutorialController::instance.get()) {
        const TutorialStep step = visibleStep(*tutorial);
        // The first step seen is only stored, so steps completed before this run are not reported.
        // Later a jump reports each step passed: from index 1 to index 3 it prints steps 2 and 3.
        if (tutorialStep_)
            for (int s = int(*tutorialStep_); s < int(step); ++s) {
                std::printf("autoplay: %s tutorial step %d of 8 done (%s)\n", clock(now_).c_str(), s + 1,
                            stepGoal(TutorialStep(s)));
                addMilestone("step" + std::to_string(s + 1));
            }
        tutorialStep_ = step;
    }
    noteClans(world);
    noteArmy();
    auto* panel = game::CombatPanelCTRL::instance.get();
    // won_ keeps victory to a single report while the panel stays open. Either of the panel's two
    // labels may carry the text, and it must be visible and match exactly.
    if (!won_ && panel &&
        (labelSays(panel->titletext, "YOU WIN") || labelSays(panel->upgradetext, "YOU WIN"))) {
        won_ = true;
        std::printf("autoplay: %s every clan beaten: victory\n", clock(now_).c_str());
        addMilestone("victory");
        nextSample_ = now_; // the chart's last row is the victory
    }
    // Pushes the lines out now, since output to a pipe or file is otherwise held in a buffer.
    std::fflush(stdout);
}

// Troops lost are the army's drops; an attempt failed when the army fell to none.
void Autoplayer::noteArmy() {
    if (!looked_) return;
    const int troops = armySize();
    // Works on the net change between calls: from 5 to 3 adds 2 to the losses, while a rise only
    // moves the baseline. Falling to 0 counts one failed attempt, and staying at 0 adds no more
    // because troopsSeen_ is then 0 as well.
    if (troops < troopsSeen_) {
        troopsLost_ += troopsSeen_ - troops;
        if (troops == 0) ++attemptsFailed_;
    }
    troopsSeen_ = troops;
}

// Reads the pools and army at the moment of the call, but the time and loss counters from members,
// so those must be current beforehand. Without a player the pools stay 0.
void Autoplayer::addMilestone(std::string name, std::string note) {
    Milestone m;
    m.milestone = std::move(name);
    m.time = now_;
    if (auto* player = game::PLayerMoveCtrl::instance.get()) {
        m.wood = player->woodpool();
        m.gold = player->goldpool();
        m.food = player->foodpool();
    }
    m.troops = armySize();
    m.troopsLost = troopsLost_;
    m.attemptsFailed = attemptsFailed_;
    m.note = std::move(note);
    milestones_.push_back(std::move(m));
}

void Autoplayer::noteStuck(platform::World& world) {
    // Brings now_ up to the world's clock, so the milestone's time agrees with the clock
    // stuckReason reads.
    now_ = world.clock().time();
    addMilestone("stuck", stuckReason(world));
}

void Autoplayer::sample(platform::World& world) {
    if (now_ < nextSample_ || !looked_) return;
    // The next time is set from now_, not from the missed deadline: a sample taken at 5.3 puts the
    // next at 10.3 or later. Setting nextSample_ to now_ elsewhere forces a row ahead of the
    // interval.
    nextSample_ = now_ + 5.0;
    ReportSample s;
    s.time = now_;
    if (auto* player = game::PLayerMoveCtrl::instance.get()) {
        s.wood = player->woodpool();
        s.gold = player->goldpool();
        s.food = player->foodpool();
    }
    s.troops = armySize();
    auto& view = world.system<WorldView>();
    for (auto* plot : view.plots())
        if (plot->unlocked) ++s.plotsOpen;
    for (auto* clan : view.clans())
        if (!clan->vanquished) ++s.clansLeft;
    // Until a tutorial step has been seen, the row shows the first one.
    s.tutorialStep = int(tutorialStep_.value_or(TutorialStep::GatherWood));
    samples_.push_back(s);
}

// Tests the current step's goal directly against the game's state, independently of the hints.
// stuckReason uses it to tell a tutorial that fails to advance from a goal the bot has not
// reached.
bool Autoplayer::stepGoalLooksMet(platform::World& world) const {
    auto* player = game::PLayerMoveCtrl::instance.get();
    auto* tutorial = game::TutorialController::instance.get();
    auto* view = world.findSystem<WorldView>();
    if (!player || !tutorial || !view || !tutorialStep_) return false;
    // Compares the object's actual class, so a building of a derived class in the same list does
    // not count as the shop or the barracks.
    auto built = [](auto* b, const std::type_info& type) { return b->unlocked && typeid(*b) == type; };
    switch (*tutorialStep_) {
    case TutorialStep::GatherWood:
        return player->woodpool() > Tutorial::kWoodGoal;
    case TutorialStep::BuildShop:
        return std::any_of(view->shops().begin(), view->shops().end(),
                           [&](auto* s) { return built(s, typeid(game::Shoppable)); });
    case TutorialStep::GatherGold:
        return player->goldpool() >= Tutorial::kGoldGoal;
    case TutorialStep::BuyFirstPlot: {
        auto* plot = tutorial->firstland ? tutorial->firstland->getComponent<game::LandPiece>() : nullptr;
        return plot && plot->unlocked;
    }
    case TutorialStep::GatherFood:
        return player->foodpool() > Tutorial::kFoodGoal;
    case TutorialStep::BuildBarracks:
        return std::any_of(view->barracks().begin(), view->barracks().end(),
                           [&](auto* b) { return built(b, typeid(game::Baracking)); });
    case TutorialStep::BuyTroops:
        // Strictly greater, as for wood and food, whereas gold passes on reaching its goal
        // exactly.
        return std::size_t(armySize()) > Tutorial::kTroopGoal;
    case TutorialStep::BeatTutorialClan:
        return tutorial->tutenenmy && tutorial->tutenenmy->vanquished;
    case TutorialStep::Finished:
        break;
    }
    return false;
}

// The causes are tried from the most telling to the least, and the first that applies is returned:
// a step waiting with its goal met, the goal's own reason, a lost army, then how long the goal has
// stood unchanged.
std::string Autoplayer::stuckReason(platform::World& world) const {
    const TutorialStep step = tutorialStep_.value_or(TutorialStep::GatherWood);
    if (step != TutorialStep::Finished && stepGoalLooksMet(world))
        return "tutorial step " + std::to_string(int(step) + 1) + " waits though its goal is met";
    if (!goalWhy_.empty()) return goalWhy_;
    // Needs both conditions, because an army of 0 with no losses just means none was ever bought.
    if (armySize() == 0 && troopsLost_ > 0)
        return "troops gone: " + std::to_string(troopsLost_) + " lost, " + std::to_string(attemptsFailed_) +
               " attempts failed";
    std::string pools;
    if (auto* player = game::PLayerMoveCtrl::instance.get())
        pools = " (wood " + std::to_string(int(player->woodpool())) + ", gold " +
                std::to_string(int(player->goldpool())) + ", food " +
                std::to_string(int(player->foodpool())) + ", troops " + std::to_string(armySize()) + ")";
    const double unchanged = world.clock().time() - goalSince_;
    // After 59 seconds on one goal the game still counts as moving; after 75 the text says "1:15".
    if (unchanged < kSecondsOfProgress) return "the time ran out with the game still moving" + pools;
    return "the goal has not changed for " + clock(unchanged) + pools;
}

std::string Autoplayer::stuckLine(platform::World& world) const {
    const TutorialStep step = tutorialStep_.value_or(TutorialStep::GatherWood);
    // Takes off the clans found already beaten, so the line credits this run alone: 3 in beaten_
    // with 2 earlier gives 1.
    const int clans = int(beaten_.size()) - beatenEarlier_;
    std::string where =
        step != TutorialStep::Finished
            ? "tutorial step " + std::to_string(int(step) + 1) + " of 8 (" + stepGoal(step) + ")"
            : "the tutorial done, " + std::to_string(clans) + " clans beaten";
    // goalText_ is empty until a goal has been described, and the sentence then reads "trying to
    // start".
    return "autoplay: no victory after " + clock(world.clock().time()) + " of game time; stuck at " + where +
           ", trying to " + (goalText_.empty() ? "start" : goalText_) + ": " + stuckReason(world);
}

} // namespace app
