/*
 * Gathers the state of plots, upgrades and clans from the scene, lets chooseGoal() pick one, and
 * shows its words with a beacon at its place. look() fills the facts and a parallel list of
 * positions, and placeOf() uses the goal's kind and index to find the position again. update()
 * repeats this every `refreshFrames` frames; refresh() can also be called directly.
 */
#include "game/progression/goalline.h"

#include <optional>

#include "game/buildings/baracking.h"
#include "game/buildings/landpiece.h"
#include "game/buildings/upgradecenter.h"
#include "game/combat/enemymanager.h"
#include "game/combat/enemytower.h"
#include "game/common/interface.h"
#include "game/player/playermovectrl.h"
#include "game/progression/tutorialcontroller.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/graphic.h"

namespace game {

namespace {

// The facts and, beside each listed thing, where it stands.
struct Sighting {
    GoalFacts facts;
    // Entry i here belongs to entry i of the matching list in `facts`. Every push to one needs a
    // push to the other, or the beacon stands over the wrong thing.
    std::vector<platform::Vec3> plots, upgrades, clans;
};

// Builds everything afresh from the live components, so nothing carries over from an earlier
// choice.
Sighting look(platform::World& world, const PLayerMoveCtrl& player) {
    Sighting s;
    s.facts.gold = player.goldpool();
    s.facts.wood = player.woodpool();
    for (LandPiece* plot : world.findComponents<LandPiece>())
        if (!plot->unlocked && plot->costremaining() > 0) {
            s.facts.lockedPlots.push_back({plot->costremaining()});
            s.plots.push_back(plot->transform().position());
        }
    if (UpgradeCenter* centre = UpgradeCenter::instance.get(); centre && centre->unlocked) {
        const platform::Vec3 at = centre->transform().position();
        s.facts.upgrades.push_back({"better axe", centre->currentwoodupgradecost()});
        s.facts.upgrades.push_back({"better gathering tool", centre->currentfoodupgradecost()});
        // Both tools are bought at the same centre, so its position goes in twice to keep the
        // indices matched.
        s.upgrades.insert(s.upgrades.end(), {at, at});
    }
    if (Baracking* barracks = Baracking::instance.get(); barracks && barracks->unlocked) {
        const int level = barracks->currentupgradeindex();
        // An index outside the path means there is no further upgrade to offer, and reading its
        // cost would run past the end.
        if (level >= 0 && std::size_t(level) < barracks->upgradepath.size()) {
            s.facts.upgrades.push_back(
                {"barracks upgrade", barracks->upgradepath[std::size_t(level)].UpgradeCost});
            s.upgrades.push_back(barracks->transform().position());
        }
    }
    for (EnemyManager* clan : world.findComponents<EnemyManager>())
        if (!clan->vanquished) {
            EnemyTower* tower = clan->enemytowers.get();
            // A tower counts as standing only while it exists and has health. The count is held at
            // 0 or above so that the line can't show a negative number of soldiers.
            s.facts.clans.push_back({spacedWords(clan->object().name()),
                                     std::max(0, clan->enemycountracker()), tower && tower->health() > 0});
            s.clans.push_back(clan->transform().position());
        }
    return s;
}

// The result points into `s`, so it is valid only as long as `s` lives. Null means the goal has no
// place, as with None.
const platform::Vec3* placeOf(const Sighting& s, const Goal& g) {
    const std::vector<platform::Vec3>* list = nullptr;
    switch (g.kind) {
    case GoalKind::BuyPlot:
    case GoalKind::SaveForPlot:
        // Both plot kinds index the same list of locked plots.
        list = &s.plots;
        break;
    case GoalKind::Upgrade:
        list = &s.upgrades;
        break;
    case GoalKind::BeatClan:
        list = &s.clans;
        break;
    case GoalKind::None:
        break;
    }
    return list && g.index < list->size() ? &(*list)[g.index] : nullptr;
}

// True through the steps and also afterwards, for as long as the closing object is still active,
// so the two messages don't show together.
bool tutorialSpeaking() {
    if (TutorialController::tutorialstate() < TutorialController::kFinished) return true;
    TutorialController* tutorial = TutorialController::instance.get();
    return tutorial && tutorial->tutfin && tutorial->tutfin->activeInHierarchy();
}

} // namespace

void GoalLine::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("line", line);
    v("text", text);
    v("beacon", beacon);
    v("refreshFrames", refreshFrames);
}

void GoalLine::update() {
    // The counter starts at 0, so the first update refreshes at once. With `refreshFrames` at 10,
    // nine updates then return here and the tenth refreshes; 0 or less refreshes on every frame.
    if (--framesToRefresh_ > 0) return;
    framesToRefresh_ = refreshFrames;
    refresh();
}

void GoalLine::refresh() {
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    std::optional<platform::Vec3> place;
    if (!player || tutorialSpeaking()) {
        // An empty goal has kind None, which hides both the line and the beacon below.
        goal_ = {};
    } else {
        const Sighting s = look(world(), *player);
        goal_ = chooseGoal(s.facts);
        // Copied out, because the sighting that `at` points into ends with this block.
        if (const platform::Vec3* at = placeOf(s, goal_)) place = *at;
    }
    ui::setActive(line, goal_.kind != GoalKind::None);
    // Follows the place and not the goal, so a goal without a position shows its words alone.
    ui::setActive(beacon, place.has_value());
    ui::setText(text, goal_.text);
    if (place && beacon) beacon->transform().setPosition(*place);
}

} // namespace game
