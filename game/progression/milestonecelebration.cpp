/*
 * Compares plots, clans and the tutorial step with what was seen a frame earlier and celebrates
 * what has newly changed. watch() holds the remembered state in `seen_` and boils one frame's
 * changes down to a single milestone. celebrate() then plays the sound, haptic tap and confetti
 * and starts the routine that shows the card for `cardSeconds`.
 */
#include "game/progression/milestonecelebration.h"

#include "game/buildings/landpiece.h"
#include "game/combat/enemymanager.h"
#include "game/common/interface.h"
#include "game/progression/confettiburst.h"
#include "game/progression/goalchoice.h"
#include "game/progression/tutorialcontroller.h"
#include "platform/core/console.h"
#include "platform/core/fields.h"
#include "platform/core/haptics.h"
#include "platform/core/object.h"
#include "platform/core/sound_cues.h"
#include "platform/core/world.h"
#include "platform/ui/graphic.h"

namespace game {

namespace {

// Frames whose findings only set the starting point: the plots and clans
// found open or beaten at start report it during their first frames.
constexpr int kSettlingFrames = 3;

} // namespace

// `clan` is put into the sentence as it stands, so callers supply a word for it even when no clan
// is known. None gives an empty card.
MilestoneCard milestoneCard(Milestone kind, const std::string& clan) {
    switch (kind) {
    case Milestone::PlotBought:
        return {"NEW LAND!", "The plot is yours: more to harvest"};
    case Milestone::ClanBeaten:
        return {"CLAN BEATEN!", "The " + clan + " is beaten: its land is yours"};
    case Milestone::TutorialDone:
        return {"TUTORIAL COMPLETE!", "The " + clan + " is beaten and the whole land is open"};
    case Milestone::GameWon:
        return {"ALL CLANS BEATEN!", "Next: a fresh world to play again"};
    case Milestone::None:
        break;
    }
    return {};
}

void MilestoneCelebration::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("card", card);
    v("title", title);
    v("text", text);
    v("confetti", confetti);
    v("cardSeconds", cardSeconds);
}

void MilestoneCelebration::update() {
    watch();
}

void MilestoneCelebration::watch() {
    // True for the first three calls; from the fourth on, changes are celebrated.
    const bool settling = framesSeen_ < kSettlingFrames;
    if (settling) {
        ++framesSeen_;
        // The lists are rebuilt on each settling frame and then stay fixed, so a plot or clan
        // created later isn't watched. The flags restart as false and are set by the loops below,
        // which leaves the last settling frame's state as the baseline.
        seen_.plots.clear();
        seen_.clans.clear();
        for (LandPiece* p : world().findComponents<LandPiece>(true)) seen_.plots.push_back(p);
        for (EnemyManager* c : world().findComponents<EnemyManager>(true)) seen_.clans.push_back(c);
        seen_.plotOpen.assign(seen_.plots.size(), false);
        seen_.clanBeaten.assign(seen_.clans.size(), false);
    }
    Milestone found = Milestone::None;
    std::string clanName;
    // Keeps the highest milestone of the frame, so the order of the enum's values decides which
    // one wins when several happen together.
    auto raise = [&found](Milestone m) {
        if (m > found) found = m;
    };
    for (std::size_t i = 0; i < seen_.plots.size(); ++i) {
        const bool open = seen_.plots[i] && seen_.plots[i]->unlocked;
        // Only the change from locked to open counts, so an open plot is reported once.
        if (open && !seen_.plotOpen[i]) raise(Milestone::PlotBought);
        seen_.plotOpen[i] = open;
    }
    bool allBeaten = !seen_.clans.empty();
    for (std::size_t i = 0; i < seen_.clans.size(); ++i) {
        EnemyManager* clan = seen_.clans[i].get();
        const bool beaten = clan && clan->vanquished;
        if (beaten && !seen_.clanBeaten[i]) {
            raise(Milestone::ClanBeaten);
            // If several clans fall in one frame, the last in the list gives the name.
            clanName = spacedWords(clan->object().name());
        }
        allBeaten = allBeaten && beaten;
        seen_.clanBeaten[i] = beaten;
    }
    // Needs a clan beaten in this very frame, so the win isn't raised again on later frames while
    // all stay beaten. It must come before the tutorial check, which may replace `found`.
    if (found == Milestone::ClanBeaten && allBeaten) raise(Milestone::GameWon);
    const int step = TutorialController::tutorialstate();
    // Fires on crossing the finished step. A game loaded with the tutorial already done crosses it
    // while settling, where nothing is celebrated.
    if (step >= TutorialController::kFinished && seen_.tutorialStep < TutorialController::kFinished)
        raise(Milestone::TutorialDone);
    seen_.tutorialStep = step;
    // The remembered state is already up to date here, so a change seen while settling is dropped,
    // not put off.
    if (!settling && found != Milestone::None) celebrate(found, clanName);
}

void MilestoneCelebration::celebrate(Milestone kind, const std::string& clan) {
    last_ = kind;
    platform::playSound(world(), "fanfare");
    world().system<platform::Haptics>().tap(platform::HapticKind::Milestone);
    // The name is empty when no clan fell in this frame, as with a bought plot; the plain word
    // keeps the sentence whole.
    const MilestoneCard words = milestoneCard(kind, clan.empty() ? std::string("clan") : clan);
    platform::Console::info("milestone: " + words.title + " " + words.text);
    ui::setText(title, words.title);
    ui::setText(text, words.text);
    if (ConfettiBurst* c = confetti.get()) c->burst();
    // Without this the earlier card's routine would hide the new card too soon: with `cardSeconds`
    // at 3 and a second milestone 1 s after the first, it would vanish after 2 s.
    stopRoutine(cardRoutine_);
    cardRoutine_ = startRoutine(showCard());
}

// Waits between showing and hiding without blocking the frame; stopping it midway leaves the card
// active, which suits the restart in celebrate().
platform::Routine MilestoneCelebration::showCard() {
    ui::setActive(card, true);
    co_await platform::waitSeconds(cardSeconds);
    ui::setActive(card, false);
}

} // namespace game
