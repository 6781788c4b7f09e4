/*
 * Each troop that collides with the tower costs it one point of stored health, and what the player
 * sees follows from that number. A collision leads to deathmanagement, which lowers the health,
 * then redraws the label and breaks parts through scatterpart, and finally hands the troop to the
 * clan to be killed. No copy of the health is kept here: every read goes to the store, so the new
 * value must be written before anything that shows or tests it.
 */
#include "game/combat/enemytower.h"

#include "game/combat/enemycontroller.h"
#include "game/combat/enemymanager.h"
#include "game/common/interface.h"
#include "game/player/piecemanager.h"
#include "game/player/playermovectrl.h"
#include "platform/core/object.h"
#include "platform/core/sound_cues.h"
#include "platform/physics/collider.h"
#include "platform/store/store.h"
#include "platform/store/stored_value.h"
#include "platform/ui/graphic.h"

namespace game {

using namespace platform;

void EnemyTower::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("enemyparent", enemyparent);
    v("fullhealth", fullhealth);
    v("num", num);
    v("pieces", pieces);
}

std::string EnemyTower::healthkey() const {
    // A tower without a clan uses index 0.
    const int index = enemyparent ? enemyparent->enemylandindex : 0;
    return "NUM_TOWER_ENEMY_" + std::to_string(index);
}

int EnemyTower::health() const {
    return StoredCount(healthkey(), fullhealth, kTroopRange).get();
}

void EnemyTower::sethealth(int value) {
    StoredCount(healthkey(), fullhealth, kTroopRange).set(value);
}

void EnemyTower::start() {
    // The tower is the listener's owner, so the listener is dropped once the tower is destroyed.
    if (PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get())
        player->resetvariables.add(*this, [this] {
            sethealth(fullhealth);
            ui::setText(num, std::to_string(health()));
        });
    // Parts lost in an earlier session break again at once, from the stored health.
    scatterpart(0);
    if (health() <= 0) object().setActive(false);
}

void EnemyTower::onCollisionEnter(const Collision& collision) {
    if (!collision.collider) return;
    if (troopCtrl* troop = troopon(*collision.collider)) deathmanagement(troop);
}

void EnemyTower::deathmanagement(troopCtrl* troop) {
    // A contact reported after the last point is gone costs neither health nor a troop.
    if (health() <= 0) return;
    // The tower's health, the troop lost, and a defeat or win they bring, are stored as one.
    StoreBatch batch("battle contact");
    playSoundAt(world(), "battle_hit", transform().position());
    sethealth(health() - 1);
    EnemyManager* clan = enemyparent.get();
    const float time = clan ? clan->combatime : 1;
    scatterpart(time);
    if (health() == 0) {
        object().setActive(false);
        // Asked only after the 0 is stored, so destroyed() already holds for this tower.
        if (clan && clan->winconditionmet()) clan->playerwin();
        for (Collider* c : object().getComponents<Collider>()) c->setEnabled(false);
    }
    if (clan) clan->killplayertroop(troop, transform().position(), time);
}

void EnemyTower::scatterpart(float time) {
    ui::setText(num, std::to_string(health()));
    // In 32-bit floats throughout: the boundaries of which part breaks depend on it.
    const float lost = 1.0f - float(health()) / float(fullhealth);
    const float count = float(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        piecemanager* piece = pieces[i].get();
        // Part i breaks once the lost share reaches (i + 1) / count. With 4 parts and 7 of 10
        // health left, 0.3 is lost: the first part (0.25) breaks, the second (0.5) stays. At 0
        // health the share is 1, which covers the last part too.
        if (piece && !piece->scattered && float(i + 1) / count <= lost) piece->breakparts(time);
    }
}

} // namespace game
