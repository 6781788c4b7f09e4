#pragma once
// A small game world for the building tests: an in-memory store, the player
// with its camera rig and one body collider on the layer "Player", and helpers
// to read labels, click buttons and stand in a site for a number of physics steps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/buildings/register.h"
#include "game/player/camcontroller.h"
#include "game/player/playermovectrl.h"
#include "platform/animation/animator.h"
#include "platform/core/console.h"
#include "platform/core/layers.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/store/store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "tests/support/fresh_process.h"

namespace buildings_test {

inline platform::KeyValueStore& store() {
    return platform::KeyValueStore::current();
}

inline std::string labelText(const platform::Ref<platform::Label>& label) {
    return label ? label->text : "<absent>";
}
inline bool labelShown(const platform::Ref<platform::Label>& label) {
    return label && label->object().activeInHierarchy();
}
inline bool interactable(const platform::Ref<platform::Button>& button) {
    return button && button->interactable;
}
// Clicks as a user would: nothing happens on a disabled or hidden button.
inline void click(const platform::Ref<platform::Button>& button) {
    if (button) button->click();
}

class BuildingsWorld : public test_support::ProcessTest {
protected:
    std::unique_ptr<platform::World> world;
    game::PLayerMoveCtrl* player = nullptr;
    game::camcontroller* rig = nullptr;
    platform::Collider* playerBody = nullptr;

    void SetUp() override {
        store().openInMemory();
        store().removeAll();
        game::registerBuildingComponents();
    }
    void TearDown() override { world.reset(); }

    // Builds a scene in code: the player first, then whatever `build` adds;
    // then runs one frame, so every start-up has run. A second
    // load is a new game run on the same store.
    void load(const std::function<void(platform::World&)>& build) {
        world.reset();
        world = std::make_unique<platform::World>();
        ASSERT_TRUE(world->loadFirstScene(
            [this, build](platform::World& w) {
                makePlayer(w);
                build(w);
                return true;
            },
            "buildings test"));
        world->runFrame(1.0f / 60);
    }

    platform::Ref<platform::Label> makeLabel(platform::World& w, const std::string& name,
                                             platform::Transform* parent) {
        auto* o = w.createObject(name, parent);
        return o->addComponent<platform::Label>();
    }
    platform::Ref<platform::Button> makeButton(platform::World& w, const std::string& name,
                                               platform::Transform* parent) {
        auto* o = w.createObject(name, parent);
        return o->addComponent<platform::Button>();
    }

    void setWood(float wood) { store().setFloat("WOOD", wood); }
    float wood() const { return store().getFloat("WOOD", 0); }
    float gold() const { return store().getFloat("GOLD", 0); }

private:
    void makePlayer(platform::World& w) {
        auto* rigObject = w.createObject("CameraRig");
        rig = rigObject->addComponent<game::camcontroller>();
        rig->setEnabled(false); // the tests set shouldmove themselves
        auto* o = w.createObject("Player");
        o->setLayer(platform::layerFromName("Player"));
        player = o->addComponent<game::PLayerMoveCtrl>();
        player->camc = rig;
        auto* bodyObject = w.createObject("PlayerBody", &o->transform());
        bodyObject->setLayer(platform::layerFromName("Player"));
        playerBody = bodyObject->addComponent<platform::SphereCollider>();
    }
};

} // namespace buildings_test
