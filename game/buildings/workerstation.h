#pragma once
// What the two worker stations share: a fixed worker who harvests by itself.
// The station's volume notices a resource point; the worker walks to its
// cutting place and chops, every chop adding the upgrade centre's worker yield
// to the player's pools. With nothing to harvest, or when the player or a
// troop harvests that very point, the worker walks back to rest. Each station
// says how its worker walks (`moveworker`).
#include "game/common/action.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {
class Animator;
class Object;
} // namespace platform

namespace game {

class ResourcePoint;

class WorkerStation : public platform::Behaviour {
public:
    // The chop's strike, as a share of the chop animation's cycle.
    static constexpr float kChopStrikeTime = 0.42857143f;

    platform::Ref<platform::Animator> simpleanim; // the worker's, taken from `simpletroop`
    platform::Ref<platform::Object> restpos;      // where the worker rests
    platform::Ref<platform::Object> simpletroop;  // the worker figure
    float movespeed = 1;                          // walking speed, units per second
    Action OnHit;                                 // run on every chop; holds `gather` while collecting
    bool workermovingforward = false;             // last seen walking to the cutting place
    bool workermovingbackward = false;            // last seen walking to rest
    platform::Ref<ResourcePoint> resource;        // the point being harvested, if any

    // Harvest `current` from now on ("chop" on, `gather` in OnHit once).
    void startcollecting(ResourcePoint* current);
    // Stop harvesting ("chop" off, `gather` out of OnHit).
    virtual void endcollecting();
    // One chop: take the worker yield from `resource` into the player's pool,
    // or end collecting when the point is gone.
    void gather();
    // Walks the worker one frame toward rest (`back`) or its cutting place;
    // false once it has arrived.
    virtual bool moveworker(bool back) = 0;

    void update() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

protected:
    // Takes the worker's animator and puts a strike mark that runs OnHit on
    // each of its chop states.
    void setupworker();
    // Moves the worker toward `target` by at most movespeed × frame time while
    // its squared distance is greater than `stopsquared`; false once it is not.
    bool stepworker(platform::Object& worker, platform::Vec3 target, float stopsquared) const;
};

} // namespace game
