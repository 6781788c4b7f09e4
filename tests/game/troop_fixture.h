#pragma once
// The player's small world with ground under it and troops: a troop built in
// code the way the Troop template is (a dynamic capsule on the layer
// "playertroop", the game's troop animator, the three tools), and plain
// resource points to send troops to.
#include "tests/game/player_fixture.h"

#include <string>

#include "game/combat/register.h"
#include "game/combat/troopctrl.h"
#include "game/player/register.h"
#include "game/player/resourcepoint.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"

namespace game::testing {

// A troop as the Troop template makes it, under `parent` when given.
inline platform::Object* makeTestTroop(platform::World& w, platform::Transform* parent) {
    platform::World::ConstructionScope scope(w);
    platform::Object* o = w.createObject("Troop", parent);
    o->setLayer(platform::layerFromName("playertroop"));
    auto* body = o->addComponent<platform::Rigidbody>();
    body->mass = 1;
    body->drag = 1;
    body->setFreezeRotation(true);
    auto* capsule = o->addComponent<platform::CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.2f;
    capsule->center = {0, 0.6f, 0};
    auto* animator = o->addComponent<platform::Animator>();
    animator->controllerName = "troop";
    auto* troop = o->addComponent<troopCtrl>();
    troop->anim = animator;
    for (const char* tool : {"Axe", "Hammer", "Sword"}) w.createObject(tool, &o->transform());
    troop->toolcut = &o->transform().find("Axe")->object();
    troop->toolbuild = &o->transform().find("Hammer")->object();
    troop->toolfight = &o->transform().find("Sword")->object();
    troop->toolcut->setActive(false);
    troop->toolbuild->setActive(false);
    return o;
}

class TroopWorld : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        registerPlayerComponents(); // the chopping and building state behaviours
        registerCombatComponents();
        platform::AnimatorControllers::clear();
        platform::AnimatorControllers::loadDirectory(std::string(CLANWOOD_ASSET_DIR) + "/animators");
        platform::Resources::registerBuilder("troop", [](platform::World& w, platform::Transform* parent) {
            return makeTestTroop(w, parent);
        });
        platform::World::ConstructionScope scope(world);
        platform::Object* ground = world.createObject("Ground");
        ground->setLayer(platform::layerFromName("ground"));
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<platform::BoxCollider>()->size = {200, 1, 200};
    }

    // A troop at `at` that follows the player (unless `parked`).
    troopCtrl* placeTroop(platform::Vec3 at, bool parked = false) {
        platform::Object* o = platform::Resources::instantiate("troop", at, platform::identityRotation());
        auto* t = o->getComponent<troopCtrl>();
        if (!parked) t->player = player;
        return t;
    }

    // A point with a trigger volume and a first child (the part that shakes), holding `stock`.
    ResourcePoint* placePoint(platform::Vec3 at, bool food = false, float stock = 100) {
        platform::World::ConstructionScope scope(world);
        platform::Object* o = world.createObject(food ? "Bush" : "Tree");
        o->setLayer(platform::layerFromName("resource"));
        o->transform().setPosition(at);
        auto* volume = o->addComponent<platform::SphereCollider>();
        volume->isTrigger = true;
        volume->radius = 1.5f;
        world.createObject("Trunk", &o->transform());
        auto* point = o->addComponent<ResourcePoint>();
        point->resourcetypeFood = food;
        point->totalresource = stock;
        return point;
    }

    void setWalking(bool walking, platform::Vec3 direction = platform::vec3::forward) {
        rig->shouldmove = walking;
        rig->direction = direction;
    }
    // Physics steps (and frames) of 0.02 s.
    void steps(int n) { frames(n); }
};

} // namespace game::testing
