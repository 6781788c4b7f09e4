/*
 * Keeps the player's army: makes, places, directs and loses troops, sells them for food and
 * applies upgrades. The stored count (troopnum) and the list of references (troops) are separate,
 * so making or killing a troop updates both, except when the troop is already counted. newTroopGen
 * serves start-up, gentroop, purchases and gradual gifts, while generatetroop makes troops parked
 * at a standing place. OnStart must run before others can reach the army, since it sets instance
 * and rebuilds the list from the count. sendinbattle and rearrangeinbarack move the same troops
 * without changing the count.
 */
#include "game/buildings/baracking.h"

#include <algorithm>
#include <cmath>

#include "game/buildings/upgradeuictrl.h"
#include "game/combat/troopctrl.h"
#include "game/combat/trooptemplate.h"
#include "game/common/interface.h"
#include "game/common/provider.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/animation/animator.h"
#include "platform/core/console.h"
#include "platform/core/format.h"
#include "platform/core/haptics.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/sound_cues.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"
#include "platform/store/stored_value.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

using namespace platform;

namespace {
// Saved values are found by these keys; under a changed key an existing save would read as the
// default 0.
constexpr const char* kTroopNumKey = "NUM_TROOPS";
constexpr const char* kInitialBonusKey = "INIT_BONUS_TROOPS";

StoredCount troopcount() {
    return {kTroopNumKey, 0, kTroopRange};
}
StoredCount troopsbought() {
    return {kInitialBonusKey, 0, kTroopRange};
}

// A unit direction in the ground plane, drawn from the unit disc.
Vec3 randomflatdirection() {
    Vec2 d = Random::insideUnitCircle();
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A draw at the exact centre has no direction and would divide by zero, so it becomes (1, 0).
    // Otherwise (0.3, 0.4) has length 0.5 and gives (0.6, 0, 0.8).
    d = len > 0 ? d / len : Vec2(1, 0);
    return Vec3(d.x, 0, d.y);
}

Animator* firstanimator(Object& o) {
    return o.getComponentInChildren<Animator>();
}

void settrigger(Object& o, std::string_view trigger) {
    if (Animator* a = firstanimator(o)) a->setTrigger(trigger);
}

void setkinematic(Object& o, bool kinematic) {
    if (auto* body = o.getComponent<Rigidbody>()) body->isKinematic = kinematic;
}
} // namespace

void BarrackUpgradeData::visitFields(FieldVisitor& v) {
    v("TroopCap", TroopCap);
    v("TroopGenTime", TroopGenTime);
    v("UpgradeCost", UpgradeCost);
    v("UpgradeText", UpgradeText);
}

void Baracking::visitFields(FieldVisitor& v) {
    Buildable::visitFields(v);
    v("troopgentime", troopgentime);
    v("troopcap", troopcap);
    v("troops", troops);
    v("trooptemplate", trooptemplate);
    v("trooptext", trooptext);
    v("spawningposition", spawningposition);
    v("upgradepath", upgradepath);
    v("sinngle", sinngle);
    v("total", total);
    v("totalwood", totalwood);
    v("deployabletroops", deployabletroops);
    v("exchangepanel", exchangepanel);
    v("increaserate", increaserate);
    v("bossnear", bossnear);
}

// ---- persisted values ----

int Baracking::troopnum() const {
    return troopcount().get();
}
void Baracking::settroopnum(int value) {
    troopcount().set(value);
}
// Raised by one with each purchase, so it counts the troops bought since the last reset and drives
// the price.
int Baracking::initialbonus() const {
    return troopsbought().get();
}
void Baracking::setinitialbonus(int value) {
    troopsbought().set(value);
}
// Serves both as the number of levels bought and as the index in upgradepath of the next one on
// offer.
int Baracking::currentupgradeindex() const {
    return upgradeindex().get();
}
void Baracking::setcurrentupgradeindex(int value) {
    upgradeindex().set(value);
}
// The price grows linearly: with a base of 10 and an increaserate of 2, the fourth purchase costs
// 10 + 2 * 3 = 16.
float Baracking::singletroopcost() const {
    return kBaseTroopCost + increaserate * float(initialbonus());
}

// ---- start-up ----

Baracking::Baracking() {
    // The lambdas look instance up on every request, so the provided army is null before OnStart
    // and after onDestroy, whichever object was constructed last.
    provideThrough<Army>([]() -> Army* { return instance.get(); });
    provideThrough<ArmyWork>([]() -> ArmyWork* { return instance.get(); });
}

void Baracking::OnStart() {
    instance = this;
    if (PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get()) {
        // The reset clears the stored values only; troops already standing and the current
        // troopcap are not touched here.
        player->resetvariables.add(*this, [this] {
            setcurrentupgradeindex(0);
            settroopnum(0);
            setinitialbonus(0);
        });
    }
    // An emptied template makes newTroopGen and generatetroop return before they try to
    // instantiate anything.
    if (!checktrooptemplate(trooptemplate, object(), "trooptemplate")) trooptemplate = {};
    if (unlocked) {
        // The cap of the last level bought: buying level i gives its TroopCap at
        // once, so a restart gives the same (none bought keeps the scene's value).
        const int bought = std::min(currentupgradeindex(), int(upgradepath.size()));
        if (bought > 0) troopcap = upgradepath[std::size_t(bought - 1)].TroopCap;
        // The stored army comes back around the player; the count stays as it is.
        for (int i = 0, n = troopnum(); i < n; ++i) newTroopGen(true);
    }
    ui::addClickHandler(sinngle, [] {});
    ui::addClickHandler(total, *this, [this] { buyonetroop(); });
}

void Baracking::onDestroy() {
    // If another barracks has become the instance in the meantime, its registration stays.
    if (instance == this) instance = nullptr;
}

// ---- making and losing troops ----

void Baracking::showtroopcount() {
    ui::setText(trooptext, std::to_string(troopnum()));
    if (PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get())
        if (trooptext) startRoutine(player->ShakeScoreText(trooptext));
}

Vec3 Baracking::troopplacenear(Vec3 centre) {
    // Troops made round the same point in one frame take one spread's places in
    // turn, clear of the troops already standing there.
    if (!places_.continues(centre, world().clock().frameCount())) {
        // Standing troops are gathered only when a new spread begins. Restoring five troops in one
        // frame around an unmoved player therefore does this once, and the other four calls just
        // take the next place.
        std::vector<Vec3> standing;
        standing.reserve(troops.size());
        for (auto& t : troops)
            if (t) standing.push_back(t->transform().position());
        places_.begin(world(), centre, randomflatdirection(), standing, world().clock().frameCount());
    }
    return places_.next();
}

// Returns null before touching the count or the list if the player, the template or the made
// object's troopCtrl is lacking; buyonetroop relies on this to charge nothing for a failed troop.
troopCtrl* Baracking::newTroopGen(bool regen) {
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    if (!player || trooptemplate.empty()) return nullptr;
    const Vec3 at = troopplacenear(player->transform().position()) + vec3::up;
    Object* o = Resources::instantiate(trooptemplate.name, at, player->transform().rotation());
    troopCtrl* troop = o ? o->getComponent<troopCtrl>() : nullptr;
    if (!troop) return nullptr;
    settrigger(*o, "idle");
    // A restored troop is already in the stored count; counting it again would turn an army of 4
    // into 8 at a restart.
    if (!regen) settroopnum(troopnum() + 1);
    showtroopcount();
    troop->player = player;
    setkinematic(*o, false);
    troops.push_back(troop);
    return troop;
}

// The result tells whether the count was below the cap, which is checked before anything is made.
bool Baracking::gentroop() {
    if (troopnum() >= troopcap) return false;
    if (troopCtrl* troop = newTroopGen(false))
        playSoundAt(world(), "troop_follow", troop->transform().position());
    return true;
}

bool Baracking::trykillonetroop() {
    // A troop destroyed by someone else is no longer in the army.
    std::erase_if(troops, [](const Ref<troopCtrl>& t) { return !t; });
    if (troops.empty()) return false;
    // The pointer is taken before the erase, because the list entry goes away while the troop is
    // still needed. The front entry is the one that joined the list earliest.
    troopCtrl* first = troops.front().get();
    troops.erase(troops.begin());
    settroopnum(troopnum() - 1);
    showtroopcount();
    first->die(vec3::zero, 0);
    world().destroy(&first->object());
    return true;
}

void Baracking::endcollecting() {
    for (auto& t : troops)
        if (t) t->endcollecting();
}

bool Baracking::harvests(const ResourcePoint* point) const {
    for (auto& t : troops)
        if (t && t->resource && t->resource.get() == point) return true;
    return false;
}

void Baracking::stopbuilding() {
    for (auto& troop : troops)
        if (auto* t = troop.get()) t->stopbuilding();
}

// Counts references that still point to a troop, so it can differ from the stored count when
// troops were destroyed elsewhere.
int Baracking::livetroops() const {
    return int(std::count_if(troops.begin(), troops.end(), [](const Ref<troopCtrl>& t) { return bool(t); }));
}

void Baracking::killtroop(troopCtrl* tc, Vec3 lookpos, float time) {
    auto it = std::find_if(troops.begin(), troops.end(), [&](const Ref<troopCtrl>& t) { return t == tc; });
    // A troop no longer in the list has been dealt with already, so reporting its death twice
    // lowers the count once.
    if (!tc || it == troops.end()) return;
    troops.erase(it);
    // Never below none: the last clan's win resets the count before its last troop's death is counted.
    settroopnum(std::max(0, troopnum() - 1));
    showtroopcount();
    tc->die(lookpos, time);
    // The object outlasts the time given to die by 2, so a time of 1 destroys it after 3.
    world().destroy(&tc->object(), time + 2);
}

void Baracking::disributeresources(const std::vector<ResourcePoint*>& resources) {
    // Besides saving work, this keeps the modulo below from dividing by zero.
    if (resources.empty()) return;
    // Deals the points out in turn: five troops and two points give 0, 1, 0, 1, 0. An entry whose
    // troop is gone still uses up its turn.
    for (std::size_t i = 0; i < troops.size(); ++i)
        if (troopCtrl* t = troops[i].get()) t->startcollecting(resources[i % resources.size()]);
}

// ---- the exchange panel ----

int Baracking::findexchangemetrics() const {
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    const float food = player ? player->foodpool() : 0.0f;
    // Food 25 at a price of 10 gives 2.5, hence 2. The limit of 1e9 keeps the conversion to int in
    // range, and a result that is not a number fails the comparison and gives 0.
    const float count = food / singletroopcost();
    // Truncated toward zero; only "more than none" matters to the callers.
    return count >= 1 ? int(std::min(count, 1e9f)) : 0;
}

void Baracking::setvalues() {
    ui::setText(totalwood, formatF0(singletroopcost()));
    ui::setText(deployabletroops, "1");
}

void Baracking::buyonetroop() {
    // The troop, its price and the next price are stored as one.
    StoreBatch batch("troop purchase");
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    // newTroopGen stands last because it acts as well as tests: it makes and counts the troop, so
    // it may run only once the price is known to be affordable and a player exists.
    if (findexchangemetrics() <= 0 || !player || !newTroopGen(false)) {
        Console::info("button1 pressed but NOT executed");
        return;
    }
    playSound(world(), "troop_bought");
    // The charge comes before the bonus is raised, since the raise changes singletroopcost and the
    // player would otherwise pay the next troop's price.
    player->FoodResourceCtrl(-singletroopcost());
    setinitialbonus(initialbonus() + 1);
    world().system<platform::Haptics>().tap(platform::HapticKind::Purchase);
    // Uses the new price and the remaining food, so the button goes dead once another troop is out
    // of reach.
    ui::setInteractable(total, findexchangemetrics() > 0);
    setvalues();
    Console::info("button1 pressed and executed");
}

void Baracking::functionalityEnter() {
    ui::setActive(exchangepanel, true);
    // Food may have changed while the panel was closed, so the button and the price are worked out
    // again at each opening.
    ui::setInteractable(total, findexchangemetrics() > 0);
    setvalues();
}

void Baracking::functionalityExit() {
    ui::setActive(exchangepanel, false);
}

void Baracking::update() {
    if (Input::getKeyDown(Key::O)) gentroop();
}

// ---- operations for scene controls ----

Object* Baracking::standingplace(int index, const char* what) {
    // Both an index out of range and an empty entry end in the error line and null; with 3 places,
    // index 3 is already out of range.
    if (index >= 0 && std::size_t(index) < spawningposition.size())
        if (Object* place = spawningposition[std::size_t(index)].get()) return place;
    Console::error(object().path() + ": " + what + " needs standing place " + std::to_string(index) +
                   " but spawningposition holds " + std::to_string(spawningposition.size()));
    return nullptr;
}

void Baracking::parktroop(troopCtrl& troop, Object& place) {
    Object& o = troop.object();
    // The parent is set first because the zero position and rotation that follow are relative to
    // it; together they put the troop exactly on the place.
    o.transform().setParent(&place.transform(), false);
    setkinematic(o, true);
    o.transform().setLocalPosition(vec3::zero);
    o.transform().setLocalRotation(identityRotation());
    settrigger(o, bossnear ? "attention" : "idle");
}

// Brings the whole army from its standing places to the player and returns references to the
// troops moved, which also stay in troops. Without a player the result is empty and nothing moves.
std::vector<Ref<troopCtrl>> Baracking::sendinbattle() {
    std::vector<Ref<troopCtrl>> sent;
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    if (!player) return sent;
    player->unsheath();
    // Every troop moves, so the places are spread afresh, clear of none of them.
    TroopPlaces places;
    const Vec3 centre = player->transform().position();
    places.begin(world(), centre, randomflatdirection(), {}, world().clock().frameCount());
    for (auto& ref : troops) {
        troopCtrl* t = ref.get();
        if (!t) continue;
        Object& o = t->object();
        t->player = player;
        // Detached from the standing place, the troop no longer follows that object's movements.
        o.transform().setParent(nullptr);
        o.transform().setPositionAndRotation(places.next() + vec3::up, player->transform().rotation());
        setkinematic(o, false);
        settrigger(o, "idle");
        sent.push_back(t);
    }
    return sent;
}

void Baracking::rearrangeinbarack() {
    for (std::size_t i = 0; i < troops.size(); ++i) {
        troopCtrl* t = troops[i].get();
        if (!t) continue;
        // Fewer places than troops: the rest stay where they are.
        Object* place = standingplace(int(i), "rearrangeinbarack");
        if (!place) return;
        // Undoes the link to the player made by sendinbattle before the troop is parked.
        t->player = nullptr;
        t->win = false;
        parktroop(*t, *place);
        if (Animator* a = firstanimator(t->object())) {
            a->setFloat("won", 0);
            a->setFloat("speed", 0);
        }
    }
}

void Baracking::generatetroop(int spawnindex) {
    if (trooptemplate.empty()) return;
    // A negative index means a new troop at the next place: with 4 counted it takes
    // spawningposition[4] and the count becomes 5. An index of 0 or more fills that place and
    // leaves the count alone.
    Object* place = standingplace(spawnindex < 0 ? troopnum() : spawnindex, "generatetroop");
    if (!place) return;
    Object* o = Resources::instantiate(trooptemplate.name, &place->transform());
    troopCtrl* troop = o ? o->getComponent<troopCtrl>() : nullptr;
    if (!troop) return;
    parktroop(*troop, *place);
    if (spawnindex < 0) settroopnum(troopnum() + 1);
    showtroopcount();
    troops.push_back(troop);
}

// Gives num troops one by one with a pause after each, the last included; zero or a negative num
// gives none. The count is not compared with troopcap here.
Routine Baracking::graduallygivetroops(int num) {
    for (int i = 0; i < num; ++i) {
        if (troopCtrl* troop = newTroopGen(false))
            playSoundAt(world(), "troop_follow", troop->transform().position());
        co_await waitSeconds(kGiveInterval);
    }
}

void Baracking::generateupgrade() {
    const int level = currentupgradeindex();
    // When each level is bought the index equals the size of upgradepath, and no offer is shown.
    if (level < 0 || std::size_t(level) >= upgradepath.size()) return;
    UpgradeUICTRL* panel = UpgradeUICTRL::instance.get();
    if (!panel) return;
    const BarrackUpgradeData& data = upgradepath[std::size_t(level)];
    panel->generatefunctionality(data.UpgradeText, "barack upgrade", data.UpgradeCost,
                                 whileAlive(*this, [this, level] {
                                     // The purchase happens later, so the lambda keeps the level
                                     // rather than a reference into upgradepath and checks it
                                     // again before use.
                                     if (std::size_t(level) >= upgradepath.size()) return;
                                     troopgentime = upgradepath[std::size_t(level)].TroopGenTime;
                                     troopcap = upgradepath[std::size_t(level)].TroopCap;
                                     // Buying level 0 stores 1, from which OnStart later takes the
                                     // cap of upgradepath[0].
                                     setcurrentupgradeindex(currentupgradeindex() + 1);
                                     showtroopcount();
                                 }));
}

// The player and the barracks are looked up separately, so either one starts building even when
// the other is absent.
void startBuildingWithArmy(Transform& site) {
    if (auto* player = PLayerMoveCtrl::instance.get()) player->startbuilding();
    if (auto* barracks = Baracking::instance.get())
        for (auto& troop : barracks->troops)
            if (auto* t = troop.get()) t->startbuilding(&site);
}

// Goes through the army as it is now, so a troop that joined after building began is told to stop
// too.
void stopBuildingWithArmy() {
    if (auto* player = PLayerMoveCtrl::instance.get()) player->stopbuilding();
    if (auto* barracks = Baracking::instance.get())
        for (auto& troop : barracks->troops)
            if (auto* t = troop.get()) t->stopbuilding();
}

} // namespace game
