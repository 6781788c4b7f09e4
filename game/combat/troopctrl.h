#pragma once
// troopCtrl: one soldier of the player's army. A dynamic body pushed by a
// force toward its goal every physics step: the player while the player walks,
// otherwise its resource point, its building site or the player; and away
// from troops too near it (TroopCrowd), since troops pass through one another
// in physics. Its chop
// swings gather at the upgrade centre's worker yield; `die` plays its fight
// and its fall. The barracks makes troops and keeps the live list of them.
#include <vector>

#include "game/common/action.h"
#include "game/player/interfaces.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"

namespace platform {
class Transform;
class Rigidbody;
class Animator;
} // namespace platform

namespace game {

class PLayerMoveCtrl;
class ResourcePoint;

class troopCtrl : public platform::Behaviour, public PlayerTroop {
public:
    // Scene values and state, in declaration order.
    platform::Ref<PLayerMoveCtrl> player;   // absent: a parked troop, inert
    platform::Ref<platform::Rigidbody> rbd; // the body on the troop's own object, taken at start
    float forcemag = 10;                    // force toward the goal in each physics step
    bool hooked = false;                    // while true the physics step does nothing
    platform::Ref<platform::Animator> anim;
    bool dead = false;
    bool win = false;                          // while true the physics step does nothing
    platform::Ref<platform::Object> toolcut;   // shown while gathering
    platform::Ref<platform::Object> toolbuild; // carried; no operation switches it
    platform::Ref<platform::Object> toolfight; // shown whenever the troop is not gathering
    Action OnHit;                              // raised at the strike of every chop swing
    Action OnBuild;                            // raised at the strike of every build swing
    std::vector<float> woodperhit{1.0f};       // tuning only; the yield comes from the upgrade centre
    int woodchoppingindex = 0;
    platform::Ref<platform::Object> buildtarget; // the building site's object (its transform)
    platform::Ref<ResourcePoint> resource;

    void visitFields(platform::FieldVisitor& v) override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;

    void startcollecting(ResourcePoint* current);
    void endcollecting();
    void followplayer(PLayerMoveCtrl* p) override;
    void startbuilding(platform::Transform* building);
    void stopbuilding();
    // Plays the fight for `time` seconds, then the death, facing `lookondeath`.
    void die(platform::Vec3 lookondeath, float time);
    // Turns the body to face `lookpoint` in the horizontal plane.
    void lookatme(platform::Vec3 lookpoint);
    // One chop hit: takes the worker yield from `resource` into the player's pools.
    void gather();

private:
    void pushtoward(platform::Vec3 point);
    // Holds the troop inside the play area; one fallen below the ground comes back behind the player.
    void keepontheground();
    // Troops pass through one another in physics: the crowd's separation keeps them apart.
    void keepapart();
    void setspeedfromvelocity();
    platform::Routine playdeath(float time);
};

} // namespace game
