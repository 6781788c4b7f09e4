/*
 * Sells tool levels for wood and works out what each level yields and costs. Two stored level
 * numbers, one for wood and one for food, are the only progress kept here; yields and prices are
 * derived from them and the scene fields on each call. A click goes through buylevel, which takes
 * the wood, then raises the level and ends in resetvalues, which redraws the panel. A game reset
 * sets both levels back to 0.
 */
#include "game/buildings/upgradecenter.h"

#include "game/common/interface.h"
#include "game/player/playermovectrl.h"
#include "platform/core/format.h"
#include "platform/store/store.h"
#include "platform/store/stored_value.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game {

namespace {
// Saved levels are found by these keys, so changing one would orphan the progress stored under it.
constexpr const char* kWoodLevelKey = "WOODCHOPINDEX";
constexpr const char* kFoodLevelKey = "FOODGATHERINDEX";
platform::StoredCount woodlevel() {
    return {kWoodLevelKey, 0, platform::kLevelRange};
}
platform::StoredCount foodlevel() {
    return {kFoodLevelKey, 0, platform::kLevelRange};
}

// Buys one level when the pool holds strictly more than the price; the pool is
// written directly, so the wood label does not refresh or hop.
bool buylevel(float price) {
    auto* player = PLayerMoveCtrl::instance.get();
    if (!player) return false;
    const float wood = player->woodpool();
    // A price of 50 needs more than 50 wood, so a purchase never empties the pool. The negated
    // form also refuses when either number is NaN.
    if (!(wood > price)) return false;
    player->setwoodpool(wood - price);
    // The pool is written directly; the label still shows the player the new amount.
    player->refreshwoodtext();
    return true;
}
} // namespace

void UpgradeCenter::visitFields(platform::FieldVisitor& v) {
    Buildable::visitFields(v);
    v("foodtoolupgradetext", foodtoolupgradetext);
    v("foodtoolupgradebuttontext", foodtoolupgradebuttontext);
    v("woodtoolupgradetext", woodtoolupgradetext);
    v("woodtoolupgradebuttontext", woodtoolupgradebuttontext);
    v("foodtoolupgradebutton", foodtoolupgradebutton);
    v("woodtoolupgradebutton", woodtoolupgradebutton);
    v("upgradepanel", upgradepanel);
    v("woodperhit", woodperhit);
    v("workerwoodperhit", workerwoodperhit);
    v("woodupgradecost", woodupgradecost);
    v("woodupgradeadditive", woodupgradeadditive);
    v("woodupgradecostfactor", woodupgradecostfactor);
    v("foodperhit", foodperhit);
    v("workerfoodperhit", workerfoodperhit);
    v("foodupgradecost", foodupgradecost);
    v("foodupgradecostfactor", foodupgradecostfactor);
    v("foodupgradeadditive", foodupgradeadditive);
}

int UpgradeCenter::woodchoppingindex() const {
    return woodlevel().get();
}
void UpgradeCenter::setwoodchoppingindex(int value) {
    woodlevel().set(value);
}
int UpgradeCenter::foodgatheringindex() const {
    return foodlevel().get();
}
void UpgradeCenter::setfoodgatheringindex(int value) {
    foodlevel().set(value);
}

// Yields grow by a fixed step per level: a base of 2 with an additive of 0.5 gives 3.5 at level 3.
float UpgradeCenter::currentwoodperhit() const {
    return woodperhit + woodupgradeadditive * float(woodchoppingindex());
}
float UpgradeCenter::currentfoodperhit() const {
    return foodperhit + foodupgradeadditive * float(foodgatheringindex());
}
// Workers have their own base yield but share the player's level and additive, so one purchase
// improves both.
float UpgradeCenter::workercurrentwoodperhit() const {
    return workerwoodperhit + woodupgradeadditive * float(woodchoppingindex());
}
float UpgradeCenter::workercurrentfoodperhit() const {
    return workerfoodperhit + foodupgradeadditive * float(foodgatheringindex());
}
// Prices grow by a factor per level: a cost of 100 with factor 1.5 is 100 at level 0, 150 at level
// 1 and 225 at level 2.
float UpgradeCenter::currentwoodupgradecost() const {
    return woodupgradecost * intpow(woodupgradecostfactor, woodchoppingindex());
}
float UpgradeCenter::currentfoodupgradecost() const {
    return foodupgradecost * intpow(foodupgradecostfactor, foodgatheringindex());
}

float UpgradeCenter::intpow(float num, int pow) {
    // Repeated single-precision multiplication, (num^(pow-1)) × num, as the prices are defined.
    float result = 1;
    // Level 0 ends here with a factor of 1, which makes the first purchase cost the plain scene
    // price.
    if (pow <= 0) return result;
    result = num;
    // Starts at 2 because result already holds the first power: for 2 to the power 3 it goes 2, 4,
    // 8.
    for (int i = 2; i <= pow; ++i) result = result * num;
    return result;
}

void UpgradeCenter::increasetoolevel() {
    // Opened before the wood is taken, so the payment and the new level fall within the same
    // batch.
    platform::StoreBatch batch("upgrade");
    // The price must be read before the level goes up, or the player would pay for the level
    // after.
    if (!buylevel(currentwoodupgradecost())) return;
    setwoodchoppingindex(woodchoppingindex() + 1);
    resetvalues();
}

void UpgradeCenter::increasefoodlevel() {
    platform::StoreBatch batch("upgrade");
    if (!buylevel(currentfoodupgradecost())) return;
    setfoodgatheringindex(foodgatheringindex() + 1);
    resetvalues();
}

void UpgradeCenter::resetvalues() {
    auto* player = PLayerMoveCtrl::instance.get();
    const float wood = player ? player->woodpool() : 0.0f;
    const float foodprice = currentfoodupgradecost();
    const float woodprice = currentwoodupgradecost();
    // The same strict comparison as in buylevel, so a button is enabled only when the wood at hand
    // would pay. With no player the wood counts as 0.
    ui::setInteractable(foodtoolupgradebutton, foodprice < wood);
    ui::setInteractable(woodtoolupgradebutton, woodprice < wood);
    // Levels are stored from 0 but shown from 1.
    ui::setText(foodtoolupgradetext, "Current Level " + std::to_string(foodgatheringindex() + 1));
    ui::setText(woodtoolupgradetext, "Current Level " + std::to_string(woodchoppingindex() + 1));
    ui::setText(foodtoolupgradebuttontext, platform::formatF0(foodprice));
    ui::setText(woodtoolupgradebuttontext, platform::formatF0(woodprice));
}

void UpgradeCenter::OnStart() {
    // If several centers start, instance refers to the last one.
    instance = this;
    if (auto* player = PLayerMoveCtrl::instance.get()) {
        // The handler changes the stored levels without redrawing; the panel catches up in
        // functionalityEnter.
        player->resetvariables.add(*this, [this] {
            setwoodchoppingindex(0);
            setfoodgatheringindex(0);
        });
    }
    resetvalues();
    ui::addClickHandler(foodtoolupgradebutton, *this, [this] { increasefoodlevel(); });
    ui::addClickHandler(woodtoolupgradebutton, *this, [this] { increasetoolevel(); });
}

void UpgradeCenter::functionalityEnter() {
    ui::setActive(upgradepanel, true);
    // Wood and levels may have changed since the last visit, so labels and buttons are worked out
    // again.
    resetvalues();
}

void UpgradeCenter::functionalityExit() {
    ui::setActive(upgradepanel, false);
}

} // namespace game

// Explicit instantiation emits this function here, where UpgradeCenter is a complete type. It
// stands outside namespace game because a template of platform cannot be instantiated from within
// an unrelated namespace.
template const platform::ComponentRefOps* platform::componentRefOpsFor<game::UpgradeCenter>();
