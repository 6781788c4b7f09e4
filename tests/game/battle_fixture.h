#pragma once
// The troops' small world with a built barracks, the message panel and enemy
// clans built in code the way the enemy templates are: units on the layer
// "enemy" with a detection trigger, a solid capsule and the enemy animator,
// and towers with breakable parts and a health label.
#include "tests/game/troop_fixture.h"

#include <string>
#include <vector>

#include "game/buildings/baracking.h"
#include "game/buildings/combatpanelctrl.h"
#include "game/combat/enemycontroller.h"
#include "game/combat/enemymanager.h"
#include "game/combat/enemytower.h"
#include "game/player/piecemanager.h"
#include "game/progression/analytics.h"
#include "platform/ui/selectable.h"

namespace game::testing {

class BattleWorld : public TroopWorld {
protected:
    // The player, a built barracks at (-30, 0, -30) making troops from the
    // fixture's template, and the message panel; `clans` adds the clans.
    void buildBattle(const std::function<void()>& clans = {}, bool withBarracks = true) {
        platform::World::ConstructionScope scope(world);
        build();
        if (withBarracks) {
            platform::Object* b = world.createObject("Barracks");
            b->transform().setPosition({-30, 0, -30});
            barracks = b->addComponent<Baracking>();
            barracks->trooptemplate = {"troop"};
        }
        platform::Object* p = world.createObject("MessagePanel");
        panel = p->addComponent<CombatPanelCTRL>();
        panel->titletext = makeLabel("Title");
        panel->upgradetext = makeLabel("Main");
        panel->buttontext = makeLabel("ButtonText");
        panel->upgradebutton = world.createObject("Ok", &p->transform())->addComponent<platform::Button>();
        world.createObject("Analytics")->addComponent<Analytics>();
        if (clans) clans();
    }

    // A unit as the enemy template makes it, at `local` below `parent`.
    EnemyController* makeUnit(platform::Transform& parent, platform::Vec3 local) {
        platform::Object* o = world.createObject("Unit", &parent);
        o->setLayer(platform::layerFromName("enemy"));
        o->transform().setLocalPosition(local);
        auto* body = o->addComponent<platform::Rigidbody>();
        body->drag = 1;
        body->setFreezeRotation(true);
        auto* detect = o->addComponent<platform::SphereCollider>();
        detect->isTrigger = true;
        detect->radius = 4;
        auto* solid = o->addComponent<platform::CapsuleCollider>();
        solid->radius = 0.35f;
        solid->height = 1.3f;
        solid->center = {0, 0.65f, 0};
        o->addComponent<platform::Animator>()->controllerName = "enemy";
        return o->addComponent<EnemyController>();
    }

    // A tower of `fullhealth` with `parts` breakable parts, at `local` below `parent`.
    EnemyTower* makeTower(platform::Transform& parent, platform::Vec3 local, int fullhealth, int parts) {
        platform::Object* o = world.createObject("Tower", &parent);
        o->setLayer(platform::layerFromName("enemy"));
        o->transform().setLocalPosition(local);
        o->addComponent<platform::BoxCollider>()->size = {2, 4, 2};
        auto* tower = o->addComponent<EnemyTower>();
        tower->fullhealth = fullhealth;
        platform::Object* label = world.createObject("Health", &o->transform());
        label->addComponent<platform::RectTransform>();
        tower->num = label->addComponent<platform::Label>();
        for (int i = 0; i < parts; ++i) {
            platform::Object* part = world.createObject("Part" + std::to_string(i), &o->transform());
            platform::Object* piece = world.createObject("Piece", &part->transform());
            auto* rb = piece->addComponent<platform::Rigidbody>();
            rb->isKinematic = true;
            rb->useGravity = false;
            tower->pieces.push_back(part->addComponent<piecemanager>());
        }
        return tower;
    }

    // A clan at `at` listed in the player's enemylands, with units at the
    // given offsets and a tower when `towerhealth` > 0. Call inside buildBattle.
    EnemyManager* placeClan(const std::string& name, int index, platform::Vec3 at,
                            const std::vector<platform::Vec3>& units, int towerhealth = 0, int parts = 5) {
        platform::Object* o = world.createObject(name);
        o->transform().setPosition(at);
        auto* clan = o->addComponent<EnemyManager>();
        clan->enemylandindex = index;
        clan->thisnumbershouldbequaltoinitialenemycount = int(units.size());
        for (platform::Vec3 u : units) makeUnit(o->transform(), u);
        if (towerhealth > 0) makeTower(o->transform(), {0, 0, 6}, towerhealth, parts);
        platform::Object* banner = world.createObject("EnemyBanner", &o->transform());
        platform::Object* open = world.createObject("OpenLand", &o->transform());
        open->setActive(false);
        clan->tobedisabled = {banner};
        clan->tobeenabled = {open};
        player->enemylands.push_back(clan);
        return clan;
    }

    // `n` troops bought at the barracks, next to the player.
    std::vector<troopCtrl*> army(int n) {
        std::vector<troopCtrl*> out;
        for (int i = 0; i < n; ++i) out.push_back(barracks->newTroopGen(false));
        return out;
    }

    // The contact of a troop's body with a unit or tower, as physics reports it.
    template <class T> static void touch(T& enemy, troopCtrl& troop) {
        platform::Collision c;
        c.collider = troop.object().getComponent<platform::Collider>();
        c.rigidbody = troop.object().getComponent<platform::Rigidbody>();
        enemy.onCollisionEnter(c);
    }
    static platform::Collider& bodyOf(troopCtrl& troop) {
        return *troop.object().getComponent<platform::Collider>();
    }

    bool panelShown() const { return panel && panel->object().activeSelf(); }

    Baracking* barracks = nullptr;
    CombatPanelCTRL* panel = nullptr;
};

} // namespace game::testing
