#pragma once
// EnemyController: one enemy unit of a clan. It stands at home; troops that
// enter its detection volume are listed in order of entry and it walks at the
// earliest one; with none listed it walks at the troop nearest home inside its
// territory, and with none there either it walks back home. Touching a troop
// kills both: the clan counts the unit's loss and then the troop's.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace platform {
class Rigidbody;
class Animator;
} // namespace platform

namespace game {

class troopCtrl;
class EnemyManager;

class EnemyController : public platform::Behaviour {
public:
    // Scene values and state, in declaration order.
    platform::Ref<troopCtrl> target;         // the troop being chased
    platform::Ref<EnemyManager> enemyparent; // set by the clan at its creation
    platform::Ref<platform::Rigidbody> rbd;  // the body on the unit's own object, taken at start
    platform::Ref<platform::Animator> anim;  // the animator on the unit's own object, taken at start
    float movespeed = 2;                     // units per second
    float radius = 2;                        // with no troop in range, walks home until this close
    float teritoryradius = 10;               // troops closer than this to home are met even unseen
    platform::Vec3 orgpos{0, 0, 0};          // home, the position at start
    std::vector<platform::Ref<troopCtrl>> troopsinrange; // in order of entry, each once
    bool dead = false;

    void visitFields(platform::FieldVisitor& v) override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;
    void onCollisionEnter(const platform::Collision& collision) override;

    // Fires "die" after `after` seconds of game time.
    platform::Routine diestart(float after);

protected:
    // The unit fights `troop` for `time` seconds and dies.
    virtual void deathmanagement(troopCtrl* troop, float time);

private:
    // One physics step toward `point` along the ground, turned to face it.
    void steptoward(platform::Vec3 point);
    void setspeed(float speed);
    // The live troop nearest home closer than `teritoryradius`, if any.
    troopCtrl* troopinterritory() const;
    // Drops listed troops that have left play without a leaving report: destroyed,
    // dead, or given up as workers.
    void dropgone();
};

// The troop on `collider`'s object when that object is on the layer "playertroop"; else null.
troopCtrl* troopon(platform::Collider& collider);

} // namespace game
