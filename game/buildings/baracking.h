#pragma once
// Baracking: the barracks, a building site that owns the player's army. It
// keeps the persisted troop count and the live troop list; once built, its
// exchange panel buys troops with food at a price that rises with every troop
// bought, and every start of a built barracks rebuilds the stored army around
// the player. Other parts reach it through `instance` (which may be absent)
// to take troops as workers or battle losses and to set them gathering.
#include <string>
#include <vector>

#include "game/buildings/buildable.h"
#include "game/buildings/troopplaces.h"
#include "game/combat/interfaces.h"
#include "game/player/interfaces.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace platform {
class Button;
class Label;
} // namespace platform

namespace game {

class troopCtrl;
class ResourcePoint;

// One level of the barracks' upgrade path.
struct BarrackUpgradeData {
    int TroopCap = 0;        // troop limit at this level
    float TroopGenTime = 0;  // copied into troopgentime by the upgrade
    float UpgradeCost = 0;   // wood cost of buying this level
    std::string UpgradeText; // description on the upgrade panel
    void visitFields(platform::FieldVisitor& v);
};

class Baracking : public Buildable, public Army, public ArmyWork {
public:
    // The single barracks; set when it starts, absent until then.
    static inline platform::ProcessInstance<platform::Ref<Baracking>> instance;

    Baracking();

    float troopgentime = 10; // set by an upgrade; nothing reads it
    int troopcap = 15;       // limit of the O key only; taken from the upgrade path at start
    // The live army, in creation order.
    std::vector<platform::Ref<troopCtrl>> troops;
    platform::TemplateRef trooptemplate;
    platform::Ref<platform::Label> trooptext;
    // Standing places inside the barracks, one per troop.
    std::vector<platform::Ref<platform::Object>> spawningposition;
    std::vector<BarrackUpgradeData> upgradepath;
    platform::Ref<platform::Button> sinngle;         // exchange-panel button with no effect
    platform::Ref<platform::Button> total;           // buys one troop
    platform::Ref<platform::Label> totalwood;        // price of one troop, in food
    platform::Ref<platform::Label> deployabletroops; // troops one press buys: "1"
    platform::Ref<platform::Object> exchangepanel;
    float increaserate = 1; // price increase per troop bought
    bool bossnear = false;  // troops placed in the barracks stand to attention

    void visitFields(platform::FieldVisitor& v) override;

    // Persisted, read and written straight through the store:
    // "NUM_TROOPS", "INIT_BONUS_TROOPS", "BUILDING_UPGRADE_INDEX_<costindex>".
    int troopnum() const;
    void settroopnum(int value);
    int initialbonus() const;
    void setinitialbonus(int value);
    int currentupgradeindex() const;
    void setcurrentupgradeindex(int value);
    // 50 + increaserate × initialbonus: the food price of the next troop.
    float singletroopcost() const;

    // Troops the current food could buy at the current price (only > 0 is tested).
    int findexchangemetrics() const;
    // One troop next to the player; `regen` rebuilds without counting it.
    troopCtrl* newTroopGen(bool regen);
    // The O key: a troop while troopnum is below troopcap.
    bool gentroop();
    // Gives up the first troop (a building's worker); false when there is none.
    bool trykillonetroop();
    // A troop dies in battle facing `lookpos`; its object goes `time` + 2 s later.
    void killtroop(troopCtrl* tc, platform::Vec3 lookpos, float time) override;
    int livetroops() const override;
    const std::vector<platform::Ref<troopCtrl>>& armytroops() const override { return troops; }
    // Deals the points out to the troops in turn: troop i gets point i mod n.
    void disributeresources(const std::vector<ResourcePoint*>& resources) override;
    // Every troop stops gathering.
    void endcollecting() override;
    // True when a troop gathers at `point`.
    bool harvests(const ResourcePoint* point) const override;
    // Every troop stops building.
    void stopbuilding() override;
    // The exchange panel's labels.
    void setvalues();
    // The click on `total`.
    void buyonetroop();

    // For scene controls and animation events.
    std::vector<platform::Ref<troopCtrl>> sendinbattle();
    void rearrangeinbarack();
    void generatetroop(int spawnindex);
    platform::Routine graduallygivetroops(int num);
    void generateupgrade();

    void OnStart() override;
    void functionalityEnter() override;
    void functionalityExit() override;
    void update() override;
    void onDestroy() override;

    static constexpr float kBaseTroopCost = 50;
    static constexpr float kGiveInterval = 0.1f;

private:
    // Where the next troop made round `centre` stands (on the ground there).
    platform::Vec3 troopplacenear(platform::Vec3 centre);
    TroopPlaces places_;
    // Shows troopnum on trooptext and hops the label.
    void showtroopcount();
    // The standing place `index`, or null after one error line naming the barracks.
    platform::Object* standingplace(int index, const char* what);
    // Puts a troop on a standing place: kinematic, at rest, idle or at attention.
    void parktroop(troopCtrl& troop, platform::Object& place);
};

// The player and every troop of the barracks (when there is one) start
// building at `site`, or stop building.
void startBuildingWithArmy(platform::Transform& site);
void stopBuildingWithArmy();

} // namespace game
