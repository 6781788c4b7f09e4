/*
 * Sells a plot of land for gold, drained in small steps while the player is inside its trigger.
 * onTriggerStay and start both go through tryunlocking, which lowers the stored debt by what the
 * player gave, updates the label and calls unlock at zero. The debt in the store carries progress
 * between runs, so a paid plot opens again at start.
 */
#include "game/buildings/landpiece.h"

#include <cmath>

#include "game/buildings/buildingprogress.h"
#include "game/common/interface.h"
#include "game/common/levelreport.h"
#include "game/common/provider.h"
#include "game/player/interactible.h"
#include "game/player/playermovectrl.h"
#include "platform/animation/animator.h"
#include "platform/core/format.h"
#include "platform/core/haptics.h"
#include "platform/core/object.h"
#include "platform/core/sound_cues.h"
#include "platform/core/time.h"
#include "platform/store/store.h"
#include "platform/store/stored_value.h"
#include "platform/ui/graphic.h"

namespace game {

void LandPiece::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("costofUnlock", costofUnlock);
    v("drainrate", drainrate);
    v("landindex", landindex);
    v("unlocked", unlocked);
    v("tobedisabled", tobedisabled);
    v("tobeenabled", tobeenabled);
    v("unlockremaining", unlockremaining);
}

// landindex must differ between plots, or they would share one debt.
std::string LandPiece::costkey() const {
    return "REMAINING_COST_OF_LAND_" + std::to_string(landindex);
}
float LandPiece::costremaining() const {
    return platform::StoredFloat(costkey(), costofUnlock).get();
}
void LandPiece::setcostremaining(float value) {
    platform::StoredFloat(costkey(), costofUnlock).set(value);
}

void LandPiece::start() {
    // The reset callback writes only the stored debt; unlocked and the switched objects keep their
    // state until the plot starts again.
    if (auto* player = PLayerMoveCtrl::instance.get())
        player->resetvariables.add(*this, [this] { setcostremaining(costofUnlock); });
    tryunlocking(0, true);
}

void LandPiece::onTriggerStay(platform::Collider& other) {
    // No movement test: a plot drains while the player walks through it.
    if (unlocked || !Interactible::isPlayerLayer(other)) return;
    // The last step pays exactly what is left.
    const float step = drainrate * platform::Time::fixedDeltaTime();
    // With drainrate 20 and a fixed step of 0.02 s, a step is 0.4 gold; if 0.1 is left, 0.1 is
    // paid.
    const float remaining = costremaining();
    tryunlocking(remaining > step ? step : remaining, false);
}

void LandPiece::tryunlocking(float amount, bool atstart) {
    // The payment and the unlock it completes are stored as one.
    platform::StoreBatch batch("plot payment");
    // Also at start with 0, which refreshes the player's gold label.
    auto* player = PLayerMoveCtrl::instance.get();
    // Without a player nothing is taken and the debt stays the same.
    const float taken = player ? player->draingold(amount) : 0.0f;
    setcostremaining(costremaining() - taken);
    const float left = costremaining();
    // + 0.0f: a ceiling of a value just below zero prints as 0, not -0.
    ui::setText(unlockremaining, platform::formatFloat(std::ceil(left) + 0.0f));
    if (left <= 0) {
        // A plot found already paid at start opens without the win report, sound or haptic tap,
        // which belong to the purchase itself.
        if (!atstart) {
            if (auto* analytics = provider<LevelReport>()) analytics->levelwin();
            platform::playSoundAt(world(), "plot_bought", transform().position());
            world().system<platform::Haptics>().tap(platform::HapticKind::Purchase);
        }
        unlock();
    }
}

void LandPiece::unlock() {
    // From here on onTriggerStay returns early, so no more gold is drained and unlock isn't
    // repeated.
    unlocked = true;
    for (auto& o : tobedisabled) ui::setActive(o, false);
    for (auto& o : tobeenabled) ui::setActive(o, true);
    if (auto* tutorial = provider<BuildingProgress>()) tutorial->landunlock(this);
}

platform::Routine LandPiece::starttreeanim(platform::Ref<platform::Animator> tree) {
    if (tree) tree->setEnabled(true);
    co_await platform::waitSeconds(1);
    // The reference is tested again because the tree may have gone during the one-second wait.
    if (tree) tree->setEnabled(false);
}

} // namespace game
