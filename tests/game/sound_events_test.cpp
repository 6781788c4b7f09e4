// The game's events and the sounds they ask for, on the real game scene: each
// row does one thing the player does or meets and lists the cues it plays.
#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/buildings/baracking.h"
#include "game/buildings/landpiece.h"
#include "game/buildings/shoppable.h"
#include "game/combat/enemycontroller.h"
#include "game/combat/enemymanager.h"
#include "game/combat/enemytower.h"
#include "game/combat/troopctrl.h"
#include "game/player/animalbehaviour.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/core/console.h"
#include "platform/core/sound_cues.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/selectable.h"
#include "tests/game/game_run.h"
#include "tests/support/fresh_process.h"

using namespace platform;
using namespace game;
using game::testing::freshDataDir;
using game::testing::GameRun;

namespace {

// Runs the game scene once for each row of a table, performs the row's act and compares the cue
// names that reach SoundCues with the row's list. A first GameRun only writes saved values into a
// data directory; a second one loads the scene from them. The recorder goes in after loading and
// two frames, so what plays at startup is not counted. The helpers above the table fetch scene
// objects, make troops and stage contacts for the rows. A separate test puts the recorder in
// before loading, to catch the music.
ResourcePoint* firstPoint(World& world, bool food) {
    // Points that are not active in the scene are passed over. The rows use the result without a
    // null check, so the scene needs an active point of each kind.
    for (ResourcePoint* p : world.findComponents<ResourcePoint>())
        if (p->resourcetypeFood == food && p->object().activeInHierarchy()) return p;
    return nullptr;
}

// An army of `n` troops, bought for free; the first of them.
troopCtrl* army(int n) {
    // The size of the army decides the outcome of a lost fight: rows with two troops expect no
    // defeat, while the row with a single troop expects "defeat" after the hit.
    troopCtrl* first = nullptr;
    for (int i = 0; i < n; ++i) {
        // The recorder is already listening when a row calls this, and the battle rows list no cue
        // for making troops, so this call has to stay silent.
        troopCtrl* t = Baracking::instance ? Baracking::instance->newTroopGen(false) : nullptr;
        // Covers both a missing barracks and a barracks that returns nothing, before a row can
        // dereference a null troop.
        if (!t) throw std::runtime_error("the barracks make no troop");
        if (!first) first = t;
    }
    return first;
}

// The contact of a troop's body with a unit or tower, as physics reports it.
template <class T> void touch(T& enemy, troopCtrl& troop) {
    // The contact is filled in by hand, so no physics step has to bring the bodies together first.
    Collision c;
    c.collider = troop.object().getComponent<Collider>();
    c.rigidbody = troop.object().getComponent<Rigidbody>();
    // Only the enemy's handler is called; the troop gets no matching call from here.
    enemy.onCollisionEnter(c);
}

// The component of the object at `path`; a missing one ends the test with its name.
template <class T> T& at(World& w, const char* path) {
    Object* o = w.find(path);
    T* t = o ? o->getComponentInChildren<T>(true) : nullptr;
    // The same message serves a missing object and an object without the component.
    if (!t) throw std::runtime_error(std::string("the scene has no ") + path + " with that component");
    return *t;
}
EnemyManager& clan(World& w, const char* path) {
    return at<EnemyManager>(w, path);
}

struct Event {
    const char* what;
    std::function<void(World&)> act;
    std::vector<std::string> cues; // in order; the music loop is left out
    // With 0 the cues are compared straight after the act; the battle rows run 90 frames because
    // their later cues need time to arrive.
    int framesAfter = 0;           // frames run after the act, for cues that come later
};

class SoundEventsTest : public test_support::ProcessTest {};

TEST_F(SoundEventsTest, EachEventPlaysItsSounds) {
    const std::vector<Event> events = {
        {"a chop at a tree", [](World& w) { firstPoint(w, false)->collectresource(1, false); }, {"chop"}},
        {"the chop that empties a tree",
         [](World& w) {
             ResourcePoint* tree = firstPoint(w, false);
             // Asking for exactly what is left empties the tree in one call, and the chop must be
             // heard before the fall.
             tree->collectresource(tree->availableresource, false);
         },
         {"chop", "tree_fall"}},
        {"gathering food", [](World& w) { firstPoint(w, true)->collectresource(1, false); }, {"gather_food"}},
        {"a sheep hit",
         [](World& w) {
             w.findComponent<AnimalBehaviour>()->gethit({1, 0, 0});
         },
         {"sheep"}},
        {"gold added", [](World&) { PLayerMoveCtrl::instance->GoldResourceCtrl(5); }, {"coin"}},
        {"no gold added", [](World&) { PLayerMoveCtrl::instance->GoldResourceCtrl(0); }, {}},
        {"wood paid into a site",
         [](World& w) {
             // The wood is granted first so that the site can be paid; the grant itself is
             // expected to make no sound.
             PLayerMoveCtrl::instance->woodResourceCtrl(500);
             at<Shoppable>(w, "Shop").tryunlocking(1, false);
         },
         {"pay_wood"}},
        {"the last wood paid",
         [](World& w) {
             PLayerMoveCtrl::instance->woodResourceCtrl(500);
             auto& shop = at<Shoppable>(w, "Shop");
             // Pays the whole remaining cost in one call, so the 500 granted above has to cover
             // it.
             shop.tryunlocking(shop.costremaining(), false);
         },
         {"pay_wood", "building_done"}},
        {"a plot bought",
         [](World& w) {
             // This grant accounts for the "coin" in the row's list, as in the row that only adds
             // gold; buying the plot then adds "plot_bought".
             PLayerMoveCtrl::instance->GoldResourceCtrl(1000);
             auto& land = at<LandPiece>(w, "Lands/Land1");
             land.tryunlocking(land.costremaining(), false);
         },
         {"coin", "plot_bought"}},
        {"a troop bought",
         [](World&) {
             PLayerMoveCtrl::instance->FoodResourceCtrl(1000);
             Baracking::instance->buyonetroop();
         },
         {"troop_bought"}},
        {"a troop given", [](World&) { Baracking::instance->gentroop(); }, {"troop_follow"}},
        {"a troop meets a unit",
         [](World& w) { touch(*clan(w, "Lands/Land4/Content/TutorialClan").enemytroops.front(), *army(2)); },
         {"battle_hit", "unit_fall", "unit_fall"},
         90},
        {"a troop hits a tower",
         [](World& w) { touch(*clan(w, "Lands/Land5/Content/HillClan").enemytowers, *army(2)); },
         {"battle_hit", "tower_break", "unit_fall"},
         90},
        {"the last troop falls",
         [](World& w) { touch(*clan(w, "Lands/Land4/Content/TutorialClan").enemytroops.front(), *army(1)); },
         {"battle_hit", "defeat", "unit_fall", "unit_fall"},
         90},
        {"the last clan beaten",
         [](World&) {
             // Loops over a copy of the list, so a change that enemydefeated makes to the member
             // cannot upset the iteration.
             auto lands = PLayerMoveCtrl::instance->enemylands;
             for (auto& land : lands) PLayerMoveCtrl::instance->enemydefeated(land.get());
         },
         {"victory"}},
        {"a button tapped",
         [](World& w) { w.createObject("B")->addComponent<Button>()->click(); },
         {"button_tap"}},
        {"a button that is off tapped",
         [](World& w) {
             auto* b = w.createObject("B")->addComponent<Button>();
             b->interactable = false;
             b->click();
         },
         {"button_disabled"}},
        {"a hidden button clicked",
         [](World& w) {
             auto* o = w.createObject("B");
             auto* b = o->addComponent<Button>();
             // An inactive button gives neither the tap cue nor the disabled one, unlike a button
             // that is only not interactable.
             o->setActive(false);
             b->click();
         },
         {}},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(e.what);
        // A directory is requested anew for each row, so that what one row saves does not carry
        // over to the next.
        const std::string dir = freshDataDir("sound_events");
        {
            // The barracks built and the first two clans' plots bought.
            GameRun seed(dir);
            // This run is never loaded; it is used for its store alone and is destroyed at the
            // closing brace, before the second run opens the same directory.
            seed.store().setFloat("REMAINING_WOODCOST_OF_BUILDING_5", 0);
            // Plots 4 and 5 hold the clans that the battle rows look up under Lands/Land4 and
            // Lands/Land5.
            for (int plot : {4, 5})
                seed.store().setFloat("REMAINING_COST_OF_LAND_" + std::to_string(plot), 0);
            seed.store().setInt("TUT_STATE", 8);
        }
        GameRun run(dir);
        // A failed load leaves the whole test, so the remaining rows are not run.
        ASSERT_TRUE(run.load());
        run.frames(2);
        std::vector<std::string> heard;
        run.world().system<SoundCues>().setPlayer([&](const SoundCue& cue) {
            if (cue.name != "music") heard.push_back(cue.name);
        });
        e.act(run.world());
        run.frames(e.framesAfter);
        // Order and number both count: a row that lists "unit_fall" twice fails if it is heard
        // once.
        EXPECT_EQ(heard, e.cues);
    }
}

TEST_F(SoundEventsTest, TheMusicStartsWithTheGame) {
    GameRun run(freshDataDir("sound_events_music"));
    std::vector<std::string> heard;
    // Installed before load, unlike in the table test, because the music may start during loading.
    run.world().system<SoundCues>().setPlayer([&](const SoundCue& cue) { heard.push_back(cue.name); });
    ASSERT_TRUE(run.load());
    run.frames(2);
    EXPECT_THAT(heard, ::testing::Contains("music"));
}

} // namespace
