// The real game scene: a building completed while the player stands in it
// serves the player at once, as walking in would.
#include <gtest/gtest.h>

#include <functional>

#include "game/buildings/baracking.h"
#include "game/buildings/shoppable.h"
#include "game/buildings/upgradecenter.h"
#include "game/player/playermovectrl.h"
#include "platform/core/console.h"
#include "platform/core/object.h"
#include "platform/store/store.h"
#include "platform/ui/selectable.h"
#include "tests/game/game_run.h"

using namespace platform;
using namespace game;
using game::testing::freshDataDir;
using game::testing::GameRun;

namespace {

// Checks that finishing a building serves a player who is already standing in it. For the
// barracks, the shop and the upgrade centre in turn, one game run writes a starting store into a
// fresh directory and a second run loads from that directory. The player is put on the building's
// position once and left there until it unlocks, and its panel must then be showing. The two
// functions in the table hide the differing component types and panel fields from the shared loop.
struct Site {
    const char* name;
    std::function<Buildable*(World&)> find;
    std::function<Object*(Buildable&)> panel;
};

TEST(CompletionScene, ABuildingFinishedWithThePlayerInsideOpensItsPanel) {
    Console::setEchoToStderr(false);
    const Site sites[] = {
        {"barracks", [](World& w) -> Buildable* { return w.findComponent<Baracking>(true); },
         [](Buildable& b) { return static_cast<Baracking&>(b).exchangepanel.get(); }},
        {"shop", [](World& w) -> Buildable* { return w.findComponent<Shoppable>(true); },
         [](Buildable& b) { return static_cast<Shoppable&>(b).exchangepanel.get(); }},
        {"upgrade centre", [](World& w) -> Buildable* { return w.findComponent<UpgradeCenter>(true); },
         [](Buildable& b) { return static_cast<UpgradeCenter&>(b).upgradepanel.get(); }},
    };
    for (const Site& site : sites) {
        SCOPED_TRACE(site.name);
        const std::string dir = freshDataDir("completion_panel");
        {
            // The inner scope ends this run before the second one starts on the same directory, so
            // the seeded values are its starting state.
            GameRun seed(dir);
            seed.store().setInt("TUT_STATE", 8);
            seed.store().setFloat("WOOD", 500);
            seed.store().setFloat("FOOD", 200);
        }
        GameRun run(dir);
        ASSERT_TRUE(run.load());
        run.frames(2);
        Buildable* building = site.find(run.world());
        ASSERT_NE(building, nullptr);
        // If the building were already open, the wait below would succeed at once and prove
        // nothing.
        ASSERT_FALSE(building->unlocked);
        Object* panel = site.panel(*building);
        ASSERT_NE(panel, nullptr);
        PLayerMoveCtrl::instance->transform().setPosition(building->transform().position());
        // The limit is 600 frames; the wait ends sooner if the building unlocks.
        ASSERT_TRUE(run.runUntil([&] { return building->unlocked; }, 60 * 10));
        run.frames(2);
        EXPECT_TRUE(panel->activeInHierarchy()) << "without walking out and in again";
        if (auto* barracks = dynamic_cast<Baracking*>(building)) {
            ASSERT_TRUE(barracks->total);
            EXPECT_TRUE(barracks->total->interactable) << "200 food buys a troop";
        }
    }
    Console::setEchoToStderr(true);
}

} // namespace
