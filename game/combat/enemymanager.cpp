/*
 * Keeps the score of one clan and decides how its battles end. First awake resolves the index and
 * collects the units, then start removes those that the stored count says have fallen. In a
 * contact the unit is reported first through checkremove, which may lead to playerwin, and then
 * the troop through killplayertroop, which may lead to defeat; vanquished carries the first
 * outcome into the second. The player, barracks, tutorial and panel are looked up when needed and
 * tested for absence.
 */
#include "game/combat/enemymanager.h"

#include <algorithm>

#include "game/combat/clanindex.h"
#include "game/combat/enemycontroller.h"
#include "game/combat/enemytower.h"
#include "game/combat/interfaces.h"
#include "game/combat/troopctrl.h"
#include "game/common/levelreport.h"
#include "game/common/provider.h"
#include "game/common/resultpanel.h"
#include "game/player/playermovectrl.h"
#include "platform/core/console.h"
#include "platform/core/format.h"
#include "platform/core/haptics.h"
#include "platform/core/object.h"
#include "platform/core/sound_cues.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "platform/store/stored_value.h"

namespace game {

using namespace platform;

namespace {
constexpr float kDefeatShare = 0.6f; // of wood and of gold taken by a lost attempt
} // namespace

void EnemyManager::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("addedtroops", addedtroops);
    v("incomingtroops", incomingtroops);
    v("enemytroops", enemytroops);
    v("enemytowers", enemytowers);
    v("thisnumbershouldbequaltoinitialenemycount", thisnumbershouldbequaltoinitialenemycount);
    v("enemylandindex", enemylandindex);
    v("tobedisabled", tobedisabled);
    v("tobeenabled", tobeenabled);
    v("vanquished", vanquished);
}

// ---- persisted count ----

namespace {
// Units left; a count below none (more units fell than were counted) is a beaten clan.
constexpr CountRange kClanUnitRange{-kTroopRange.max, kTroopRange.max};
} // namespace

std::string EnemyManager::countkey() const {
    return "NUM_TROOPS_ENEMY_" + std::to_string(enemylandindex);
}
int EnemyManager::enemycountracker() const {
    return StoredCount(countkey(), thisnumbershouldbequaltoinitialenemycount, kClanUnitRange).get();
}
void EnemyManager::setenemycountracker(int value) {
    StoredCount(countkey(), thisnumbershouldbequaltoinitialenemycount, kClanUnitRange).set(value);
}

// ---- creation and start-up ----

void EnemyManager::awake() {
    // Comes first because countkey is built from this number: index 3 reads and writes
    // NUM_TROOPS_ENEMY_3. Clans with an equal index would share one count.
    enemylandindex = clanindex(*this);
    enemytroops.clear();
    for (EnemyController* unit : object().getComponentsInChildren<EnemyController>()) {
        unit->enemyparent = this;
        enemytroops.push_back(unit);
    }
    enemytowers = object().getComponentInChildren<EnemyTower>();
    if (EnemyTower* tower = enemytowers.get()) tower->enemyparent = this;
}

void EnemyManager::start() {
    startRoutine(startup());
}

Routine EnemyManager::startup() {
    // Ties the clan to the player's reset, which puts the stored count back to the full number.
    if (PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get())
        player->resetvariables.add(
            *this, [this] { setenemycountracker(thisnumbershouldbequaltoinitialenemycount); });
    // The units lost in earlier runs; the survivors are the first in hierarchy order.
    for (int i = int(enemytroops.size()) - 1; i >= 0 && i >= enemycountracker(); --i) {
        // With 5 units and a stored count of 3, indices 4 and 3 go and the loop stops at 2. Going
        // backwards keeps the indices still to visit valid after an erase, and the copied Ref
        // outlives the list entry.
        Ref<EnemyController> unit = enemytroops[std::size_t(i)];
        enemytroops.erase(enemytroops.begin() + i);
        if (unit) world().destroy(&unit->object());
    }
    // A clan found beaten at start-up opens its land at once and skips playerwin, with its delay
    // and tutorial step.
    if (!winconditionmet()) co_return;
    vanquished = true;
    unlock();
    co_await nextFrame();
    // Looked up again, since the player found before the wait may be gone.
    if (PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get()) player->enemydefeated(this);
}

// ---- the clan's side of a fight ----

bool EnemyManager::winconditionmet() {
    const int count = enemycountracker();
    EnemyTower* tower = enemytowers.get();
    const bool towerdown = tower && tower->health() <= 0;
    // A standing tower blocks the win even with no units left, while a tower that no longer exists
    // counts as none. Count 0 with tower health 30 gives false; count -1 without a tower gives
    // true.
    const bool result = count <= 0 && (!tower || towerdown);
    std::string line = "wincondition checks: enemy counts = " + std::to_string(count);
    line += tower ? " enemy towers destroyed = " + formatBool(towerdown) : std::string(" and no enemytowers");
    line += ". returning " + formatBool(result);
    Console::info(line);
    return result;
}

void EnemyManager::checkremove(EnemyController* en, float time) {
    auto it = std::find(enemytroops.begin(), enemytroops.end(), en);
    // A unit that is no longer listed has already been counted; returning here keeps one death
    // from lowering the count twice.
    if (!en || it == enemytroops.end()) return;
    enemytroops.erase(it);
    setenemycountracker(enemycountracker() - 1);
    world().destroy(&en->object(), time + 2);
    if (winconditionmet()) playerwin();
}

void EnemyManager::checkremove(EnemyTower* /*en*/) {
    winconditionmet();
}

void EnemyManager::playerwin() {
    if (ClanProgress* tutorial = provider<ClanProgress>()) tutorial->enemyunlock(this);
    // Set at once, not with the delayed unlock, because killplayertroop tests it later in the same
    // contact.
    vanquished = true;
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    if (player) player->sheath();
    // Only the opening of the land waits; the player is told of the win straight away. Without a
    // player the delay is 1 s.
    invoke([this] { unlock(); }, player ? player->enemyResourceUnlockTime : 1);
    if (player) player->enemydefeated(this);
}

void EnemyManager::unlock() {
    for (auto& o : tobedisabled)
        if (o) o->setActive(false);
    for (auto& o : tobeenabled)
        if (o) o->setActive(true);
}

// ---- the player's side of a fight ----

void EnemyManager::killplayertroop(troopCtrl* playertroop, Vec3 lookpos, float time) {
    StoreBatch batch("battle contact");
    // A dying troop's colliders report no leaving, so every clan's units forget it here.
    if (PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get())
        for (auto& land : player->enemylands)
            if (EnemyManager* clan = land.get())
                for (auto& unit : clan->enemytroops)
                    if (EnemyController* u = unit.get())
                        std::erase_if(u->troopsinrange,
                                      [&](const Ref<troopCtrl>& t) { return t == playertroop; });
    Army* barracks = provider<Army>();
    if (!barracks) {
        Console::warning(object().path() + ": a troop fell in battle but there is no barracks to count it");
        return;
    }
    barracks->killtroop(playertroop, lookpos, time);
    world().system<platform::Haptics>().tap(platform::HapticKind::Hit);
    const int left = barracks->livetroops();
    Console::info("killed a troop. troopcount is now " + std::to_string(left));
    // Losing the last troop in the contact that beats the clan is therefore a win, not a defeat.
    if (vanquished || left > 0) return;
    defeat();
}

void EnemyManager::defeat() {
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    if (!player) return;
    // The penalty and the failed attempt are stored as one (and with the
    // losses of the contact that brought the defeat, when there is one).
    StoreBatch batch("defeat");
    // Both amounts are worked out before either pool is drained, and kept for the message. Of 101
    // wood about 60.6 is taken, and the panel shows 60.
    woodeductable = player->woodpool() * kDefeatShare;
    goldeductable = player->goldpool() * kDefeatShare;
    player->draingold(goldeductable);
    player->drainwood(woodeductable);
    player->lost();
    playSound(world(), "defeat");
    if (LevelReport* analytics = provider<LevelReport>()) analytics->levelfailed();
    // The penalty is already taken when the panel appears; only sheath and resetpos wait for the
    // button.
    if (ResultPanel* panel = provider<ResultPanel>())
        panel->generatefunctionality("YOU LOSE",
                                     "YOU LOST " + std::to_string(truncateToInt(woodeductable)) +
                                         " wood and " + std::to_string(truncateToInt(goldeductable)) +
                                         " gold",
                                     "OK", whileAlive(*this, [this] { playerlose(); }));
}

void EnemyManager::playerlose() {
    if (PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get()) {
        player->sheath();
        player->resetpos();
    }
}

} // namespace game

// Emits this function's code here, where EnemyManager is a complete type, so that other files can
// link to it.
template const platform::ComponentRefOps* platform::componentRefOpsFor<game::EnemyManager>();
