/*
 * Carries a building site from owing wood and workers to serving the player. A player standing
 * inside pays step by step through tryunlocking, which takes troops in mancost, then wood, and
 * calls unlock once both stored debts are at zero. start takes the same path with an amount of 0,
 * so a site paid off in an earlier run unlocks again without payment. The flag unlocked steers
 * enter and exit events either to the army's building work or to the functionality hooks.
 */
#include "game/buildings/buildable.h"

#include <cmath>

#include "game/buildings/baracking.h"
#include "game/buildings/buildingprogress.h"
#include "game/combat/troopctrl.h"
#include "game/common/interface.h"
#include "game/common/provider.h"
#include "game/player/camcontroller.h"
#include "game/player/playermovectrl.h"
#include "platform/core/console.h"
#include "platform/core/format.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/core/sound_cues.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/store/store.h"
#include "platform/store/stored_value.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

void Buildable::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("buildcost", buildcost);
    v("drainrate", drainrate);
    v("buildcostppl", buildcostppl);
    v("unlocked", unlocked);
    v("costindex", costindex);
    v("tobedisabled", tobedisabled);
    v("tobeenabled", tobeenabled);
    v("buildparts", buildparts);
    v("unlockremaining", unlockremaining);
    v("pplremaining", pplremaining);
}

// costindex is part of the key, so changing it on a placed building cuts that building off from
// its saved progress.
std::string Buildable::woodcostkey() const {
    return "REMAINING_WOODCOST_OF_BUILDING_" + std::to_string(costindex);
}
std::string Buildable::peoplecostkey() const {
    return "REMAINING_PEOPLECOST_OF_BUILDING_" + std::to_string(costindex);
}
std::string Buildable::upgradeindexkey() const {
    return "BUILDING_UPGRADE_INDEX_" + std::to_string(costindex);
}
platform::StoredCount Buildable::upgradeindex() const {
    return {upgradeindexkey(), 0, platform::kLevelRange};
}

// buildcost is the fallback while nothing is stored under the key, so a new site owes the full
// price without any set-up write.
float Buildable::costremaining() const {
    return platform::StoredFloat(woodcostkey(), buildcost).get();
}
void Buildable::setcostremaining(float value) {
    platform::StoredFloat(woodcostkey(), buildcost).set(value);
}
int Buildable::pplcostremaining() const {
    return platform::StoredCount(peoplecostkey(), buildcostppl, platform::kTroopRange).get();
}
void Buildable::setpplcostremaining(int value) {
    platform::StoredCount(peoplecostkey(), buildcostppl, platform::kTroopRange).set(value);
}

void Buildable::start() {
    // A reset restores the wood cost only; workers once paid stay paid.
    if (auto* player = PLayerMoveCtrl::instance.get()) {
        player->resetvariables.add(*this, [this] { setcostremaining(buildcost); });
    }
    // The parts must be hidden before tryunlocking, because unlock shows them; the other way
    // round, a finished building would start with its parts switched off.
    for (auto& part : buildparts) ui::setActive(part, false);
    tryunlocking(0, true);
    // OnStart runs last so that a derived building already finds unlocked settled. An unlock
    // override therefore runs before OnStart when the site was paid off earlier.
    OnStart();
}

bool Buildable::countsAsPlayer(const platform::Collider& other) {
    const platform::Object& o = other.object();
    static const int playerLayer = platform::layerFromName("Player");
    return o.layer() == playerLayer && !o.compareTag("cone");
}

void Buildable::onTriggerEnter(platform::Collider& other) {
    if (!countsAsPlayer(other)) return;
    if (unlocked) {
        enterbuilding(other);
        return;
    }
    // The army works until the player leaves or unlock stops it.
    startBuildingWithArmy(transform());
}

void Buildable::enterbuilding(platform::Collider& other) {
    platform::Console::info("entered building " + object().name() +
                            " other collider name = " + other.object().name());
    functionalityEnter();
}

void Buildable::onTriggerStay(platform::Collider& other) {
    if (!countsAsPlayer(other)) return;
    auto* player = PLayerMoveCtrl::instance.get();
    auto* rig = player ? player->camc.get() : nullptr;
    // A derived functionalityStay is also reached on a locked site while the player moves, so it
    // can't take unlocked for granted.
    if (unlocked || (rig && rig->shouldmove)) {
        functionalityStay();
        return;
    }
    // The last step pays exactly what is left.
    const float step = drainrate * platform::Time::fixedDeltaTime();
    // With drainrate 50 and a fixed step of 0.02 s, a step is 1 wood; if 0.4 is left, 0.4 is paid.
    // Once the wood is paid the amount is 0, but the call still matters because it collects
    // missing workers.
    const float remaining = costremaining();
    tryunlocking(remaining > step ? step : remaining, false);
    // Completed with the player inside: the building serves it as if it had just walked in.
    if (unlocked) enterbuilding(other);
}

void Buildable::onTriggerExit(platform::Collider& other) {
    if (!countsAsPlayer(other)) return;
    if (unlocked) {
        platform::Console::info("exited building " + object().name() +
                                " other collider name = " + other.object().name());
        functionalityExit();
        return;
    }
    stopBuildingWithArmy();
}

void Buildable::tryunlocking(float amount, bool saveppl) {
    // Workers, wood and the unlock they complete are stored as one.
    platform::StoreBatch batch("building payment");
    // This stands outside the wood test so that workers are still taken when no wood is owed.
    mancost(saveppl);
    if (costremaining() > 0) {
        auto* player = PLayerMoveCtrl::instance.get();
        const float taken = player ? player->drainwood(amount) : 0.0f;
        // Only what the player really gave is deducted: with 10 owed, 1 asked and 0.3 in the pool,
        // 9.7 stays owed.
        setcostremaining(costremaining() - taken);
        if (taken > 0) platform::playSoundAt(world(), "pay_wood", transform().position());
        if (unlockremaining) {
            const float left = costremaining();
            if (left > 0)
                ui::setText(unlockremaining, platform::formatF0(std::ceil(left)));
            else
                ui::setLabelActive(unlockremaining, false);
        }
    }
    // unlocked is not tested here, so another call on a paid site would run unlock again; the
    // early return in onTriggerStay prevents that.
    if (costremaining() <= 0 && pplcostremaining() <= 0) {
        if (!saveppl) platform::playSoundAt(world(), "building_done", transform().position());
        unlock();
    }
}

void Buildable::mancost(bool atstart) {
    if (!atstart) {
        platform::StoreBatch batch("worker cost");
        // Every troop available up to the cost is taken in this one call.
        auto* barracks = Baracking::instance.get();
        // With 5 workers owed and 3 troops, three are taken, the fourth try fails and 2 stay owed
        // until a later step finds new troops. Without a barracks the debt stays as it is.
        while (barracks && pplcostremaining() > 0) {
            if (!barracks->trykillonetroop()) break;
            setpplcostremaining(pplcostremaining() - 1);
        }
    }
    if (pplremaining) {
        const int left = pplcostremaining();
        if (left <= 0)
            ui::setLabelActive(pplremaining, false);
        else
            ui::setText(pplremaining, std::to_string(left));
    }
}

void Buildable::unlock() {
    // The flag is set first, so everything called below already sees a finished building.
    unlocked = true;
    stopBuildingWithArmy();
    for (auto& o : tobedisabled) ui::setActive(o, false);
    // Enabling comes after disabling, so an object in both lists ends up on.
    for (auto& o : tobeenabled) ui::setActive(o, true);
    for (auto& o : buildparts) ui::setActive(o, true);
    ui::fireTrigger(object(), "restart");
    if (auto* tutorial = provider<BuildingProgress>()) tutorial->buildingunlock(this);
}

} // namespace game
