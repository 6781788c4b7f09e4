// The game scene itself: it loads cleanly, wires the player, and is tuned for a first session.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "game/buildings/buildable.h"
#include "game/buildings/combatpanelctrl.h"
#include "game/buildings/upgradecenter.h"
#include "game/player/camcontroller.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/animation/animator.h"
#include "platform/core/console.h"
#include "platform/core/resources.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "tests/game/game_run.h"
#include "tests/support/fresh_process.h"

using namespace platform;
using namespace game;
using game::testing::freshDataDir;
using game::testing::GameRun;

namespace {

// Loads the real game scene through GameRun, with a separate data directory for each test, and
// runs at least one frame before looking at the player through its static instance. Some tests
// inspect the wiring and the templates; the others play short sessions of chopping and buying. The
// player is moved by setting its position, and the frames that follow let contact with a tree or
// building take effect. Problems are read from the captured console lines.
class GameSceneTest : public test_support::ProcessTest {
protected:
    // Keeps the text of each captured line whose level is not Info, so a load that succeeds but
    // logs anything more serious still fails the test that checks this list.
    std::vector<std::string> problems() const {
        std::vector<std::string> out;
        for (const ConsoleLine& l : Console::captured())
            if (l.level != LogLevel::Info) out.push_back(l.text);
        return out;
    }
};

TEST_F(GameSceneTest, LoadsCleanlyAndWiresThePlayer) {
    GameRun run(freshDataDir("scene_load"));
    ASSERT_TRUE(run.load()) << ::testing::PrintToString(problems());
    run.frames(2);
    EXPECT_TRUE(problems().empty()) << ::testing::PrintToString(problems());

    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->object().layer(), layerFromName("Player"));
    EXPECT_TRUE(player->camc);
    EXPECT_TRUE(player->body);
    EXPECT_TRUE(player->anim);
    EXPECT_TRUE(player->UpgradeRef);
    EXPECT_EQ(player->logsinstack.size(), 12u);
    EXPECT_EQ(player->wood->text, "0");
    EXPECT_TRUE(CombatPanelCTRL::instance);
    EXPECT_FALSE(CombatPanelCTRL::instance->object().activeSelf()); // registered, then hidden

    // Every site has its own costindex, and none is built in a fresh game.
    std::set<int> indices;
    auto sites = run.world().findComponents<Buildable>(true);
    EXPECT_EQ(sites.size(), 4u);
    for (Buildable* b : sites) {
        // insert().second is false when the index is already in the set, so two sites sharing a
        // costindex fail here and the second one's path is printed.
        EXPECT_TRUE(indices.insert(b->costindex).second) << b->object().path();
        EXPECT_FALSE(b->unlocked) << b->object().path();
    }
}

TEST_F(GameSceneTest, EveryRegrowableKindPointsBackAtItsOwnTemplate) {
    GameRun run(freshDataDir("scene_templates"));
    ASSERT_TRUE(run.load());
    run.frames(1);
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    ASSERT_GE(player->treetemplates.size(), 3u);
    int woodKinds = 0, foodKinds = 0;
    for (std::size_t i = 0; i < player->treetemplates.size(); ++i) {
        Object* copy = Resources::instantiate(player->treetemplates[i].name, {50, 0, 50}, identityRotation());
        ASSERT_NE(copy, nullptr) << player->treetemplates[i].name;
        auto* point = copy->getComponent<ResourcePoint>();
        ASSERT_NE(point, nullptr) << player->treetemplates[i].name;
        // selfreferenceindex is the template's position in treetemplates. Reordering that list, or
        // inserting into its middle, means updating the index in the templates that moved.
        EXPECT_EQ(point->selfreferenceindex, int(i)) << player->treetemplates[i].name;
        EXPECT_FALSE(point->resourcebit.empty());
        (point->resourcetypeFood ? foodKinds : woodKinds)++;
        run.world().destroy(copy);
    }
    EXPECT_GE(woodKinds, 2);
    EXPECT_GE(foodKinds, 1);
    // Every point placed in the scene is one of the listed kinds.
    for (ResourcePoint* p : run.world().findComponents<ResourcePoint>()) {
        // The cast turns a negative index into a huge one, so this single check covers both ends.
        // It is an ASSERT because the next check indexes the list with the value.
        ASSERT_LT(std::size_t(p->selfreferenceindex), player->treetemplates.size());
        // rfind with start position 0 can only match at the beginning, which makes this a prefix
        // test: a placed object may carry a suffix after its template's name.
        EXPECT_EQ(p->object().name().rfind(player->treetemplates[std::size_t(p->selfreferenceindex)].name, 0),
                  0u)
            << p->object().path();
    }
}

TEST_F(GameSceneTest, StandingInATreeSwingsAtTheStrikeAndPaysFiftyWoodWithinFifteenSeconds) {
    GameRun run(freshDataDir("scene_chop"));
    ASSERT_TRUE(run.load());
    run.frames(1);
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    UpgradeCenter* upgrades = player->UpgradeRef.get();
    // Walk from tree to tree as a player would: into the nearest standing tree, stay till it falls.
    float seconds = 0;
    while (player->woodpool() < 50 && seconds < 30) {
        // Food points and emptied trees are passed over. The first candidate is taken while
        // nearest is still null, before the distance to it would be computed.
        ResourcePoint* nearest = nullptr;
        for (ResourcePoint* p : run.world().findComponents<ResourcePoint>())
            if (!p->resourcetypeFood && p->availableresource > 0 &&
                (!nearest || distance(p->transform().position(), player->transform().position()) <
                                 distance(nearest->transform().position(), player->transform().position())))
                nearest = p;
        ASSERT_NE(nearest, nullptr);
        player->transform().setPosition(nearest->transform().position());
        // The Ref turns false if the tree is destroyed during a frame, so the loop below tests it
        // before reading availableresource.
        Ref<ResourcePoint> standing = nearest;
        while (standing && standing->availableresource > 0 && player->woodpool() < 50) {
            run.frames(1);
            // Counts simulated time at 60 frames a second, not wall-clock time. Moving between
            // trees costs nothing, so the total is chopping time.
            seconds += 1.0f / 60;
        }
    }
    EXPECT_GE(player->woodpool(), 50);
    EXPECT_LE(seconds, 16) << "wood per hit " << upgrades->currentwoodperhit();
    // Paying out too quickly fails as well: the 50 wood must take between 8 and 16 simulated
    // seconds.
    EXPECT_GE(seconds, 8);
    EXPECT_TRUE(player->toolcut->activeSelf());
}

TEST_F(GameSceneTest, ABetterAxeBoughtAtTheUpgradeCentreCutsMoreFromTheNextSwing) {
    std::string dir = freshDataDir("scene_upgrade");
    {
        // The inner block ends this run before the next one opens the same directory, which is how
        // the seeded values reach the second run's store.
        GameRun seed(dir); // an earlier run built the upgrade centre and saved 600 wood
        seed.store().setFloat("REMAINING_WOODCOST_OF_BUILDING_3", 0);
        seed.store().setFloat("WOOD", 600);
    }
    GameRun run(dir);
    ASSERT_TRUE(run.load());
    run.frames(2);
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    Object* centre = run.world().find("UpgradeCentre");
    player->transform().setPosition(centre->transform().position());
    // Gives the contact with the centre time to open its panel, which must be active before the
    // button is clicked.
    run.frames(2);
    Object* panel = run.world().find("UpgradeCentre/UpgradePanel");
    ASSERT_TRUE(panel->activeInHierarchy());
    auto* buy = run.world().find("UpgradeCentre/UpgradePanel/Background/WoodButton")->getComponent<Button>();
    ASSERT_TRUE(buy->click());
    EXPECT_EQ(run.store().getInt("WOODCHOPINDEX"), 1);
    // The upgrade costs 500 of the 600 seeded wood.
    EXPECT_FLOAT_EQ(player->woodpool(), 100);

    ResourcePoint* tree = run.world().find("PineTree2")->getComponent<ResourcePoint>();
    player->transform().setPosition(tree->transform().position());
    // Stops at the first frame in which the pool exceeds 100, so exactly one hit is measured: 100
    // + 6 = 106. The limit is 180 frames, or three seconds.
    ASSERT_TRUE(run.runUntil([&] { return player->woodpool() > 100; }, 60 * 3));
    EXPECT_FLOAT_EQ(player->woodpool(), 106);
    // The tree loses exactly what the player gains.
    EXPECT_FLOAT_EQ(tree->availableresource, tree->totalresource - 6);
}

} // namespace
