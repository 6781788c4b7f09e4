#pragma once
// The player character: walks on the camera rig's drag, plays its animations
// and tools, keeps the wood, gold and food pools in the store (no cache) and
// shows them on hopping labels, carries the log pile, harvests resource
// points, and ends the game when the last enemy clan falls.
#include <functional>
#include <string_view>
#include <vector>

#include "game/common/action.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/process_context.h"
#include "platform/core/routine.h"

namespace platform {
class Rigidbody;
class Animator;
class Label;
} // namespace platform

namespace game {

class camcontroller;
class ResourcePoint;
class UpgradeCenter;
class EnemyManager;

// Store keys of the three pools.
inline constexpr std::string_view kWoodKey = "WOOD";
inline constexpr std::string_view kGoldKey = "GOLD";
inline constexpr std::string_view kFoodKey = "FOOD";

class PLayerMoveCtrl : public platform::Behaviour {
public:
    // The single player; set when its object is created, absent once it is destroyed.
    static inline platform::ProcessInstance<platform::Ref<PLayerMoveCtrl>> instance;

    platform::Ref<camcontroller> camc;
    float dragspeed = 5;
    platform::Ref<platform::Rigidbody> body;
    float resourcesearchradius = 5;
    float enemyResourceUnlockTime = 1;
    platform::Ref<platform::Label> gold, wood, food;
    platform::Ref<platform::Object> stackorigin;
    platform::Vec2 stackdist{0, 0};
    platform::Vec2i stacknum{0, 0};
    platform::TemplateRef stacklog;
    float shaketime = 0.1f;
    float maxdist = 50;
    platform::TemplateRef trooptemplate;
    std::vector<platform::Ref<platform::Object>> logsinstack;
    std::vector<platform::Ref<platform::Object>> troops;
    platform::Ref<platform::Object> toolcut, toolbuild, toolfight;
    Action OnHit, OnBuild, OnMove, OnStop;
    platform::Ref<platform::Animator> anim;
    std::vector<platform::Ref<EnemyManager>> enemylands;
    Action resetvariables;
    platform::Ref<UpgradeCenter> UpgradeRef;
    bool controllongchar = true;
    bool tempbool = false;

    // Harvesting.
    std::vector<platform::TemplateRef> treetemplates;
    platform::Ref<ResourcePoint> resource;
    bool graduallywooding = false;

    // Persisted pools: every read and write goes to the store. A direct write
    // changes the store only (no label refresh, no hop).
    float woodpool() const;
    void setwoodpool(float value);
    float goldpool() const;
    void setgoldpool(float value);
    float foodpool() const;
    void setfoodpool(float value);

    // Add a signed amount, show the pool rounded up on its label and hop it.
    void woodResourceCtrl(float addamount);
    // Shows the wood pool on its label as woodResourceCtrl does, without a hop
    // (after a direct write of the pool).
    void refreshwoodtext();
    void GoldResourceCtrl(float addamount);
    void FoodResourceCtrl(float addamount);
    // Take up to `drainamount` and return what was taken; a pool at or below
    // the amount is taken whole (so the result may be zero or negative).
    float drainwood(float drainamount);
    float draingold(float drainamount);
    float drainfood(float drainamount);
    // A label hop with this player's `shaketime` and `maxdist`, to start on any host.
    platform::Routine ShakeScoreText(platform::Ref<platform::Label> comboScoreboard);

    void startbuilding();
    void stopbuilding();
    void sheath();
    void unsheath();
    platform::Object* createtroop();
    // A clan of `enemylands` (an EnemyManager) is beaten.
    void enemydefeated(const platform::Component* enmlnd);
    void resetgame();
    void lost();
    void resetpos();

    // Harvesting side.
    void startcollecting(ResourcePoint* current);
    void endcollecting();
    bool isharvested(const ResourcePoint* r) const;
    platform::Routine gradualwood(float amount, float time, std::function<void()> onfinish);
    void spawntree(int index, platform::Vec3 pos, platform::Quat rot, float respawntime);
    platform::Routine recreatetree(platform::Vec3 pos, platform::Quat rot, float time, int g);
    std::vector<ResourcePoint*> nearbyresources(float radius);
    void gather();

    // The handlers the World calls.
    void visitFields(platform::FieldVisitor& v) override;
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onDestroy() override;

    // The animation step of the movement (run/idle triggers, OnMove/OnStop once per change).
    void animationstep();

private:
    void addToPool(std::string_view key, float addamount, platform::Ref<platform::Label> label);
};

} // namespace game

// The fields `UpgradeRef` and `enemylands` name classes of folders above
// player/: their field operations are made where those classes are complete
// (upgradecenter.cpp, enemymanager.cpp).
namespace platform {
extern template const ComponentRefOps* componentRefOpsFor<game::UpgradeCenter>();
extern template const ComponentRefOps* componentRefOpsFor<game::EnemyManager>();
} // namespace platform
