#pragma once
// A small world for the player-side tests: an in-memory store, a player with
// its three labels, a camera rig stand-in and an upgrade centre, built in code.
#include <gtest/gtest.h>

#include <string>

#include "game/buildings/upgradecenter.h"
#include "game/player/camcontroller.h"
#include "game/player/playermovectrl.h"
#include "platform/core/console.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/fresh_process.h"

namespace game::testing {

inline constexpr float kFrame = 0.02f; // one frame, one fixed step

class PlayerWorld : public test_support::ProcessTest {
protected:
    void SetUp() override {
        platform::Settings::global().reset();
        platform::Random::seed(7);
        store().openInMemory();
        store().removeAll();
        platform::Resources::clearBuilders();
    }
    void TearDown() override { platform::Resources::clearBuilders(); }

    static platform::KeyValueStore& store() { return platform::KeyValueStore::current(); }

    platform::Label* makeLabel(const char* name) {
        platform::Object* o = world.createObject(name);
        o->addComponent<platform::RectTransform>();
        return o->addComponent<platform::Label>();
    }

    // The player on the layer "Player" with a kinematic body and a capsule,
    // its labels, a rig (no camera: tests set its drag state) and an upgrade centre.
    // `configure` runs before the first frame.
    void build(std::function<void(PLayerMoveCtrl&)> configure = {}) {
        platform::World::ConstructionScope scope(world);
        upgrades = world.createObject("Upgrades")->addComponent<UpgradeCenter>();
        platform::Object* rigObject = world.createObject("Rig");
        rig = rigObject->addComponent<camcontroller>();
        platform::Object* p = world.createObject("Player");
        p->setLayer(platform::layerFromName("Player"));
        auto* body = p->addComponent<platform::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        p->addComponent<platform::CapsuleCollider>();
        player = p->addComponent<PLayerMoveCtrl>();
        rig->player = p;
        player->camc = rig;
        player->UpgradeRef = upgrades;
        player->wood = makeLabel("WoodLabel");
        player->gold = makeLabel("GoldLabel");
        player->food = makeLabel("FoodLabel");
        for (const char* tool : {"Axe", "Hammer", "Sword"}) {
            platform::Object* t = world.createObject(tool, &p->transform());
            t->setActive(false);
        }
        player->toolcut = world.find("Player/Axe");
        player->toolbuild = world.find("Player/Hammer");
        player->toolfight = world.find("Player/Sword");
        if (configure) configure(*player);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(kFrame);
    }

    std::string text(const platform::Ref<platform::Label>& label) const {
        return label ? label->text : "<none>";
    }

    platform::World world;
    PLayerMoveCtrl* player = nullptr;
    camcontroller* rig = nullptr;
    UpgradeCenter* upgrades = nullptr;
};

} // namespace game::testing
