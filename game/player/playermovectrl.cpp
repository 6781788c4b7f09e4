/*
 * Drives the player character and the pools of what it gathers. Each fixed step turns the camera
 * rig's state into a run or idle change and a step held inside the play area, while each frame
 * reads the keys that add and remove troops. Pool amounts live in the store, and the methods that
 * add to them also show the new sum and start the label's hop. start() needs the animator found in
 * awake(), and links the animation marks and the army to the player's actions. Victory and reset
 * both run `resetvariables` inside one store batch.
 */
#include "game/player/playermovectrl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/common/input.h"
#include "game/common/interface.h"
#include "game/common/provider.h"
#include "game/common/resultpanel.h"
#include "game/player/camcontroller.h"
#include "game/player/interfaces.h"
#include "game/player/normalisedtimecallback.h"
#include "game/player/playarea.h"
#include "platform/animation/animator.h"
#include "platform/core/console.h"
#include "platform/core/format.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/sound_cues.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"
#include "platform/store/stored_value.h"
#include "platform/ui/graphic.h"

namespace game {

using namespace platform;

namespace {
float readPool(std::string_view key) {
    return StoredFloat(std::string(key), 0).get();
}
void writePool(std::string_view key, float value) {
    StoredFloat(std::string(key), 0).set(value);
}
void setShown(const Ref<Object>& o, bool shown) {
    if (o) o->setActive(shown);
}
} // namespace

void PLayerMoveCtrl::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("camc", camc);
    v("dragspeed", dragspeed);
    v("resourcesearchradius", resourcesearchradius);
    v("enemyResourceUnlockTime", enemyResourceUnlockTime);
    v("gold", gold);
    v("wood", wood);
    v("food", food);
    v("stackorigin", stackorigin);
    v("stackdist", stackdist);
    v("stacknum", stacknum);
    v("stacklog", stacklog);
    v("shaketime", shaketime);
    v("maxdist", maxdist);
    v("trooptemplate", trooptemplate);
    v("toolcut", toolcut);
    v("toolbuild", toolbuild);
    v("toolfight", toolfight);
    v("enemylands", enemylands);
    v("UpgradeRef", UpgradeRef);
    v("controllongchar", controllongchar);
    v("treetemplates", treetemplates);
}

// ---- pools ----

float PLayerMoveCtrl::woodpool() const {
    return readPool(kWoodKey);
}
void PLayerMoveCtrl::setwoodpool(float value) {
    writePool(kWoodKey, value);
}
float PLayerMoveCtrl::goldpool() const {
    return readPool(kGoldKey);
}
void PLayerMoveCtrl::setgoldpool(float value) {
    writePool(kGoldKey, value);
}
float PLayerMoveCtrl::foodpool() const {
    return readPool(kFoodKey);
}
void PLayerMoveCtrl::setfoodpool(float value) {
    writePool(kFoodKey, value);
}

namespace {
// Rounding up keeps a small rest visible: 0.2 left in the pool shows as 1, not 0.
void showPool(const Ref<Label>& label, float pool) {
    ui::setText(label, formatF0(std::ceil(pool)));
}
} // namespace

// Drains pass a negative amount, so the label hops for a loss as well as for a gain. An amount of
// 0 keeps the pool and still refreshes the label.
void PLayerMoveCtrl::addToPool(std::string_view key, float addamount, Ref<Label> label) {
    float pool = readPool(key) + addamount;
    writePool(key, pool);
    showPool(label, pool);
    startRoutine(ShakeScoreText(label));
}

void PLayerMoveCtrl::refreshwoodtext() {
    showPool(wood, woodpool());
}

void PLayerMoveCtrl::woodResourceCtrl(float addamount) {
    addToPool(kWoodKey, addamount, wood);
}
void PLayerMoveCtrl::GoldResourceCtrl(float addamount) {
    addToPool(kGoldKey, addamount, gold);
    if (addamount > 0) playSoundAt(world(), "coin", transform().position());
}
void PLayerMoveCtrl::FoodResourceCtrl(float addamount) {
    addToPool(kFoodKey, addamount, food);
}

// The pool must hold more than the amount for building to go on. With 5 in the pool, drainwood(4)
// leaves 1 and returns 4; drainwood(5) returns 5, empties the pool and stops the building.
float PLayerMoveCtrl::drainwood(float drainamount) {
    if (woodpool() > drainamount) {
        woodResourceCtrl(-drainamount);
        return drainamount;
    }
    float w = woodpool();
    woodResourceCtrl(-w);
    // The player and the whole army stop building (as stopBuildingWithArmy does).
    if (PLayerMoveCtrl* player = instance.get()) player->stopbuilding();
    if (ArmyWork* army = provider<ArmyWork>()) army->stopbuilding();
    return w;
}

// Writes the store directly instead of going through GoldResourceCtrl, so the label changes
// without a hop.
float PLayerMoveCtrl::draingold(float drainamount) {
    float g = goldpool();
    float taken;
    if (g > drainamount) {
        setgoldpool(g - drainamount);
        taken = drainamount;
    } else {
        setgoldpool(0);
        taken = g;
    }
    if (gold) ui::setText(gold.get(), std::to_string(truncateToInt(goldpool())));
    return taken;
}

float PLayerMoveCtrl::drainfood(float drainamount) {
    float f = foodpool();
    float taken = f > drainamount ? drainamount : f;
    FoodResourceCtrl(-taken);
    return taken;
}

Routine PLayerMoveCtrl::ShakeScoreText(Ref<Label> comboScoreboard) {
    // The hop's shape is taken now, so it outlives a change of this player.
    const float length = shaketime, height = maxdist;
    float t = 0;
    while (true) {
        // The label can be destroyed between two frames, so it is looked up again in each one.
        Label* label = comboScoreboard.get();
        if (!label) co_return;
        // Tested before the division below, so a length of 0 ends the hop at once instead of
        // dividing by zero. The label comes to rest at y 0.
        if (t >= length) {
            ui::setAnchoredY(label->object(), 0);
            co_return;
        }
        float s = t / length;
        // A parabola that is 0 at both ends and reaches `height` halfway. With height 50, s = 0.25
        // gives 0.75 * 0.25 * 4 * 50 = 37.5, and s = 0.5 gives 50.
        ui::setAnchoredY(label->object(), (1 - s) * s * 4 * height);
        // Unscaled time keeps the hop's length the same when game time is slowed or stopped.
        t += Time::unscaledDeltaTime();
        co_await nextFrame();
    }
}

// ---- tools and animation ----

void PLayerMoveCtrl::startbuilding() {
    if (anim) anim->setBool("build", true);
    setShown(toolbuild, true);
}
void PLayerMoveCtrl::stopbuilding() {
    if (anim) anim->setBool("build", false);
    setShown(toolbuild, false);
}
void PLayerMoveCtrl::sheath() {
    setShown(toolfight, false);
}
void PLayerMoveCtrl::unsheath() {
    setShown(toolfight, true);
}

// ---- lifecycle ----

void PLayerMoveCtrl::awake() {
    instance = this;
    body = object().getComponent<Rigidbody>();
    anim = object().getComponent<Animator>();
}

void PLayerMoveCtrl::onDestroy() {
    // A newer player may already be registered, and must stay so.
    if (instance == this) instance = nullptr;
}

void PLayerMoveCtrl::start() {
    // 1. The pools' reset step (store writes only).
    resetvariables.add(
        *this,
        [this] {
            setwoodpool(0);
            setgoldpool(0);
            setfoodpool(0);
        },
        this);

    // 2. The strike marks of the chop and build states.
    if (anim) {
        // The mark calls the action when it fires, so handlers added to OnHit or OnBuild after
        // this point are run too.
        for (chopping* c : anim->getBehaviours<chopping>())
            c->timelines.emplace_back(kStrikeTime, [this] { OnHit(); });
        for (building* b : anim->getBehaviours<building>())
            b->timelines.emplace_back(kStrikeTime, [this] { OnBuild(); });
    }

    // 3. The log pile on the back, column by column.
    logsinstack.assign(std::size_t(std::max(0, stacknum.x * stacknum.y)), nullptr);
    // Without an anchor or a log template the slots stay null, but the list keeps its size of
    // stacknum.x * stacknum.y.
    if (Object* anchor = stackorigin.get(); anchor && !stacklog.empty()) {
        Transform& a = anchor->transform();
        for (int i = 0; i < stacknum.x; ++i)
            for (int j = 0; j < stacknum.y; ++j) {
                // i steps along the anchor's forward axis and j along its up axis, so the pile
                // follows the anchor's tilt.
                Vec3 pos =
                    a.position() + a.up() * (stackdist.y * float(j)) + a.forward() * (stackdist.x * float(i));
                // Slots run up one column before the next begins: with stacknum (2, 3), column 1
                // and row 2 land in slot 1 * 3 + 2 = 5.
                logsinstack[std::size_t(i) * std::size_t(stacknum.y) + std::size_t(j)] =
                    Resources::instantiate(stacklog.name, pos, a.rotation(), &a);
            }
    }

    // 4. The labels, and the music of play.
    playSound(world(), "music");
    // Adding 0 only fills the labels from the stored pools; the coin sound needs an amount above
    // 0.
    woodResourceCtrl(0);
    GoldResourceCtrl(0);
    FoodResourceCtrl(0);

    // 5, 6. Troops stop harvesting on a walk and go to the points around on a stop.
    OnMove.add([] {
        // The army is looked up at each call, so it need not exist yet when the player starts.
        if (ArmyWork* army = provider<ArmyWork>()) army->endcollecting();
    });
    OnStop.add(*this, [this] {
        if (ArmyWork* army = provider<ArmyWork>())
            army->disributeresources(nearbyresources(resourcesearchradius));
    });

    // A template that cannot make a troop is refused once, here, not at every key press.
    TroopTemplateCheck check = ProcessContext::current().slot<TroopTemplateCheckSlot>().check;
    // An emptied template makes createtroop() return null at its first test. With no check
    // installed the template is kept as it is.
    if (check && !check(trooptemplate, object(), "trooptemplate")) trooptemplate = {};
}

// `tempbool` holds the walking state last acted on, so triggers and actions fire on a change only:
// standing, walking, walking, standing gives one run and one idle. A missing camera rig counts as
// standing.
void PLayerMoveCtrl::animationstep() {
    bool walking = camc && camc->shouldmove;
    if (walking) {
        if (tempbool) return;
        if (anim) anim->setTrigger("run");
        OnMove();
    } else {
        if (!tempbool) return;
        if (anim) anim->setTrigger("idle");
        OnStop();
    }
    tempbool = walking;
}

void PLayerMoveCtrl::fixedUpdate() {
    // While control is off `tempbool` keeps its value, so a walk cut short by lost() gets its idle
    // trigger and OnStop in the first step after resetpos(), if the drag has ended by then.
    if (!controllongchar) return;
    animationstep();
    if (!camc || !camc->shouldmove || !body) return;
    // The direction only sets the facing; the step's length comes from `dragspeed`. At speed 5 a
    // fixed step of 0.02 s moves 0.1 units.
    Quat facing = lookRotation(camc->direction, vec3::up);
    body->moveRotation(facing);
    // The walk stops at the edge of the play area.
    body->movePosition(
        keptinplay(body->position() + (facing * vec3::forward) * dragspeed * Time::fixedDeltaTime()));
}

void PLayerMoveCtrl::update() {
    if (spaceKeyDown())
        if (Object* t = createtroop()) troops.push_back(t);
    if (leftShiftKeyDown() && !troops.empty()) {
        // The oldest troop goes first. Its object may be gone already, in which case only the list
        // entry is removed.
        Ref<Object> first = troops.front();
        troops.erase(troops.begin());
        if (first) world().destroy(first.get());
    }
}

// ---- troops, victory, defeat ----

Object* PLayerMoveCtrl::createtroop() {
    if (trooptemplate.empty()) return nullptr;
    Vec2 d = Random::insideUnitCircle();
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Puts the troop exactly 1 unit to the side, whatever the random length: (0.3, 0.4) has length
    // 0.5 and becomes (0.6, 0.8). A zero vector has no direction, so it falls back to +x.
    d = len > 0 ? d / len : Vec2(1, 0);
    Vec3 pos = transform().position() + Vec3(0, 1, 0) + Vec3(d.x, 0, d.y);
    Object* troop = Resources::instantiate(trooptemplate.name, pos, transform().rotation());
    if (!troop) return nullptr;
    // A template without a PlayerTroop component still gives a troop, one that is not told to
    // follow.
    if (auto* tc = componentAs<PlayerTroop>(*troop)) tc->followplayer(this);
    return troop;
}

void PLayerMoveCtrl::enemydefeated(const Component* enmlnd) {
    // Compared by handle: a stale entry never matches a live clan.
    auto it = std::find_if(enemylands.begin(), enemylands.end(), [&](const Ref<EnemyManager>& e) {
        return enmlnd && e.handle() == enmlnd->handle();
    });
    // A null or unlisted clan erases nothing; the count is then reported and tested as it stands.
    if (it != enemylands.end()) enemylands.erase(it);
    Console::info("enemy clans remaining = " + std::to_string(enemylands.size()));
    if (!enemylands.empty()) return;
    playSound(world(), "victory");
    {
        // Every reset step lands in the store at once, or none does.
        StoreBatch batch("victory reset");
        resetvariables();
    }
    // The pools are already cleared when the panel appears; NEXT runs the reset again through
    // resetgame() and reloads the scene. The callback holds a bare `this`, hence the tie to the
    // player's life.
    if (ResultPanel* panel = provider<ResultPanel>())
        panel->generatefunctionality("YOU WIN", "", "NEXT", whileAlive(*this, [this] { resetgame(); }));
}

void PLayerMoveCtrl::resetgame() {
    {
        StoreBatch batch("reset");
        resetvariables();
    }
    // The batch has closed by now, so the reloaded scene's start() reads the cleared pools for its
    // labels.
    world().scenes().reloadActiveScene();
}

void PLayerMoveCtrl::lost() {
    // Stops fixedUpdate() before both the walk and the run/idle triggers, so neither disturbs the
    // defeat pose; resetpos() undoes both settings.
    controllongchar = false;
    if (anim) anim->setBool("defeat", true);
}

void PLayerMoveCtrl::resetpos() {
    controllongchar = true;
    if (anim) anim->setBool("defeat", false);
    transform().setPosition(vec3::zero); // a teleport: the body follows its transform
}

} // namespace game
