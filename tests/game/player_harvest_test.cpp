// Harvesting: entering and leaving points, hits, falling parts, pop-ups, regrowth.
#include "tests/game/player_fixture.h"

#include "game/buildings/baracking.h"
#include "game/combat/troopctrl.h"
#include "game/player/animalbehaviour.h"
#include "game/player/resourcepoint.h"

using namespace platform;
using namespace game;
using game::testing::PlayerWorld;

namespace {

// Follows a resource point from the first hit to its regrowth and checks what the player gains on
// the way. Points, pop-ups and the regrown tree are built in code; the last two come from builders
// registered by name. Tests set the yield per hit on the upgrade centre, run a frame, start
// collecting and then call the player's OnHit list by hand in place of the tool's swing. Time
// passes in frames of 0.02 s, so the waits below are frame counts.
class HarvestTest : public PlayerWorld {
protected:
    // The builders are registered after the base SetUp, which clears all of them.
    void SetUp() override {
        PlayerWorld::SetUp();
        // The pop-up: a root with a label child.
        Resources::registerBuilder("popup", [](World& w, Transform* parent) {
            Object* root = w.createObject("Popup", parent);
            Object* label = w.createObject("Text", &root->transform());
            label->addComponent<RectTransform>();
            label->addComponent<Label>();
            return root;
        });
        // Regrowth builds from this entry, so a tree that grows back has 10 wood and 3 parts
        // whatever the first one had. The lambda holds this fixture; TearDown clears the builders
        // before the fixture goes.
        Resources::registerBuilder(
            "tree", [this](World& w, Transform* parent) { return makeTree(w, parent, 10, 3); });
    }

    // A tree: trigger volume, a shaking trunk as first child, `parts` kinematic loose parts.
    Object* makeTree(World& w, Transform* parent, float stock, int parts) {
        World::ConstructionScope scope(w);
        Object* tree = w.createObject("Tree", parent);
        tree->setLayer(layerFromName("resource"));
        auto* volume = tree->addComponent<SphereCollider>();
        volume->isTrigger = true;
        w.createObject("Trunk", &tree->transform());
        auto* point = tree->addComponent<ResourcePoint>();
        point->totalresource = stock;
        point->resourcebit = {"popup"};
        // The index into the player's treetemplates from which this point grows back.
        point->selfreferenceindex = 0;
        for (int i = 0; i < parts; ++i) {
            Object* part = w.createObject("Part" + std::to_string(i), &tree->transform());
            auto* rb = part->addComponent<Rigidbody>();
            // A kinematic body hangs in place; a part falls once the flag is cleared, which is
            // what falling() reads.
            rb->isKinematic = true;
            rb->useGravity = false;
            point->alltreeparts.push_back(rb);
        }
        return tree;
    }

    ResourcePoint* placeTree(Vec3 at, float stock = 10, int parts = 3) {
        Object* t = makeTree(world, nullptr, stock, parts);
        t->transform().setPosition(at);
        return t->getComponent<ResourcePoint>();
    }

    std::vector<std::string> popups() const {
        std::vector<std::string> out;
        // The player's own wood, gold and food labels have no parent named "Popup" and are left
        // out.
        for (Label* l : world.findComponents<Label>())
            if (l->object().transform().parent() &&
                l->object().transform().parent()->object().name() == "Popup")
                out.push_back(l->text);
        return out;
    }

    static bool falling(ResourcePoint* p, int i) { return !p->alltreeparts[std::size_t(i)]->isKinematic; }
};

TEST_F(HarvestTest, TreeOfTenGivesExactlyTenWithPartsFallingInOrder) {
    build([](PLayerMoveCtrl& p) { p.treetemplates = {{"tree"}}; });
    // Ten wood at 4 a hit is taken as 4, 4 and 2: the last hit gets what is left, not the full
    // yield.
    upgrades->woodperhit = 4;
    ResourcePoint* tree = placeTree({10, 0, 0});
    frames(1);
    player->startcollecting(tree);

    player->OnHit();
    EXPECT_FLOAT_EQ(tree->availableresource, 6);
    EXPECT_TRUE(falling(tree, 0));
    EXPECT_FALSE(falling(tree, 1));
    player->OnHit();
    EXPECT_FLOAT_EQ(tree->availableresource, 2);
    EXPECT_TRUE(falling(tree, 1));
    EXPECT_FALSE(falling(tree, 2));
    player->OnHit();
    EXPECT_TRUE(falling(tree, 2));
    EXPECT_FLOAT_EQ(player->woodpool(), 10);
    // The emptied point is scaled to nothing but still exists for a moment, which is why a further
    // hit can reach it.
    EXPECT_EQ(tree->transform().localScale(), vec3::zero);
    EXPECT_EQ(popups(), (std::vector<std::string>{"+4", "+4", "+2"}));

    // Later hits on the emptied point take nothing; harvesting goes on.
    player->OnHit();
    EXPECT_FLOAT_EQ(player->woodpool(), 10);
    EXPECT_EQ(player->resource.get(), tree);

    // Gone 0.1 s later, regrown full at the same spot after respawntime (5 s).
    Vec3 spot = tree->transform().position();
    // The Ref turns empty when the point is destroyed. The raw pointer must not be used after the
    // next frames, which is also why the spot was copied first.
    Ref<ResourcePoint> old = tree;
    // Ten frames are 0.2 s, past the 0.1 s.
    frames(10);
    EXPECT_FALSE(old);
    frames(230); // 4.8 s after the last hit
    EXPECT_EQ(world.findComponents<ResourcePoint>().size(), 0u);
    // That makes 270 frames, or 5.4 s since the last hit.
    frames(30);
    auto regrown = world.findComponents<ResourcePoint>();
    ASSERT_EQ(regrown.size(), 1u);
    EXPECT_NEAR(distance(regrown[0]->transform().position(), spot), 0, 1e-5);
    frames(1);
    EXPECT_FLOAT_EQ(regrown[0]->availableresource, 10);
}

TEST_F(HarvestTest, APointWhoseTemplateIsMissingSaysSoInsteadOfGrowingBack) {
    build(); // no tree templates listed
    // One hit empties the tree, so its regrowth is due 5 s later.
    upgrades->woodperhit = 10;
    ResourcePoint* tree = placeTree({10, 0, 0});
    frames(1);
    player->startcollecting(tree);
    player->OnHit();
    Console::clearCaptured();
    // 255 frames are 5.1 s, just past the respawn time.
    frames(5 * 50 + 5);
    EXPECT_EQ(Console::capturedTexts(),
              (std::vector<std::string>{
                  "Player: treetemplates has no template at index 0; the point does not grow back"}));
    EXPECT_TRUE(world.findComponents<ResourcePoint>().empty());
}

TEST_F(HarvestTest, PopupShowsTheHitTruncated) {
    build();
    // One value, three results: the pop-up cuts 2.9 to "+2", the pool keeps 2.9, and the wood
    // label rounds it to "3".
    upgrades->woodperhit = 2.9f;
    ResourcePoint* tree = placeTree({10, 0, 0}, 100, 0);
    frames(1);
    player->startcollecting(tree);
    player->OnHit();
    EXPECT_EQ(popups(), (std::vector<std::string>{"+2"}));
    EXPECT_FLOAT_EQ(player->woodpool(), 2.9f);
    EXPECT_EQ(text(player->wood), "3");
}

TEST_F(HarvestTest, StartAndEndSwitchAxeAndListGatherOnce) {
    build();
    ResourcePoint* a = placeTree({10, 0, 0});
    ResourcePoint* b = placeTree({-10, 0, 0});
    frames(1);
    // Counts are compared with this baseline, so listeners that the player already has do not
    // matter.
    std::size_t base = player->OnHit.size();
    a->PlayerEntered();
    EXPECT_TRUE(player->toolcut->activeSelf());
    b->PlayerEntered(); // B while harvesting A
    EXPECT_EQ(player->resource.get(), b);
    // Changing from A to B must not add a second gathering listener, or one hit would gather
    // twice.
    EXPECT_EQ(player->OnHit.size(), base + 1);
    EXPECT_TRUE(player->isharvested(b));
    EXPECT_FALSE(player->isharvested(a));
    a->PlayerExited(); // leaving A, which is no longer harvested, leaves B's harvesting on
    EXPECT_EQ(player->resource.get(), b);
    EXPECT_TRUE(player->toolcut->activeSelf());
    EXPECT_EQ(player->OnHit.size(), base + 1);
    b->PlayerExited(); // leaving B ends it
    EXPECT_EQ(player->resource.get(), nullptr);
    EXPECT_FALSE(player->toolcut->activeSelf());
    EXPECT_EQ(player->OnHit.size(), base);
    b->PlayerEntered(); // and entering again restarts it
    EXPECT_EQ(player->resource.get(), b);
}

TEST_F(HarvestTest, OnlyTheLayerPlayerEntersAVolume) {
    build();
    ResourcePoint* tree = placeTree({0, 0, 3});
    Object* troop = world.createObject("Troop");
    troop->setLayer(layerFromName("playertroop"));
    auto* troopCollider = troop->addComponent<SphereCollider>();
    troop->setTag("Player"); // a tag is not a layer
    frames(1);
    // The callback is called directly with the troop's collider, so the layer check is tested
    // without depending on the physics step.
    tree->onTriggerEnter(*troopCollider);
    EXPECT_FALSE(tree->alreadyentered);
    EXPECT_EQ(player->resource.get(), nullptr);

    // The real body walking into the volume.
    rig->direction = {0, 0, 1};
    rig->shouldmove = true;
    player->dragspeed = 5;
    // Thirty frames of 0.02 s at 5 units a second carry the player up to 3 units, as far as the
    // tree's centre.
    frames(30);
    EXPECT_EQ(player->resource.get(), tree);
    EXPECT_TRUE(tree->alreadyentered);
}

TEST_F(HarvestTest, FoodGatheringLogsForThePlayerOnlyAndKnocksTheAnimal) {
    build();
    upgrades->foodperhit = 5;
    ResourcePoint* sheep = placeTree({3, 0, 0}, 20, 0);
    sheep->resourcetypeFood = true;
    auto* animal = sheep->object().addComponent<AnimalBehaviour>();
    frames(1);
    Console::clearCaptured();
    // The false marks a hit that is not the player's: it logs nothing but still takes 2 of the 20.
    sheep->collectresource(2, false); // a troop's hit
    EXPECT_TRUE(Console::capturedTexts().empty());
    player->startcollecting(sheep);
    player->OnHit();
    // The available amount is the stock before this hit: 18 is left after the troop's 2, and the
    // player's 5 is not yet subtracted.
    EXPECT_EQ(Console::capturedTexts(), (std::vector<std::string>{"requisitioned 5 food, available 18"}));
    EXPECT_FLOAT_EQ(player->foodpool(), 5);
    EXPECT_FLOAT_EQ(animal->stun, 1);
    EXPECT_FLOAT_EQ(animal->gt, 0);
}

TEST_F(HarvestTest, APointHarvestedByALiveTroopCountsAsHarvested) {
    build();
    ResourcePoint* tree = placeTree({10, 0, 0});
    ResourcePoint* other = placeTree({-10, 0, 0});
    // The barracks' object stays inactive: only its troop list is used here.
    Object* barracksObject = world.createObject("Barracks");
    barracksObject->setActive(false);
    Baracking::instance = barracksObject->addComponent<Baracking>();
    troopCtrl* troop = world.createObject("Troop")->addComponent<troopCtrl>();
    troop->resource = tree;
    Baracking::instance->troops.push_back(troop);
    frames(1);
    EXPECT_TRUE(player->isharvested(tree));
    EXPECT_FALSE(player->isharvested(other));
    // Unlike destroyImmediate, this needs the following frame to take effect. The test leaves the
    // barracks' list alone, so it is the troop's end that changes the answer.
    world.destroy(&troop->object());
    frames(1); // a destroyed troop harvests nothing
    EXPECT_FALSE(player->isharvested(tree));
    // The barracks belongs to this test's world, so the static reference is cleared before that
    // world goes.
    Baracking::instance = nullptr;
}

TEST_F(HarvestTest, GradualWoodAddsTheWholeAmountAndClearsAFrameLater) {
    build();
    frames(1);
    float before = player->woodpool();
    bool finished = false;
    player->startRoutine(player->gradualwood(10, 1, [&] { finished = true; }));
    EXPECT_TRUE(player->graduallywooding);
    // Uneven frames add up to 0.88 s after three and 1.18 s after four. The last one overshoots
    // the 1 s duration, yet the total must still be 10 and not more.
    const float deltas[] = {0.3f, 0.25f, 0.33f, 0.3f};
    for (float d : deltas) world.runFrame(d);
    EXPECT_NEAR(player->woodpool() - before, 10, 1e-4);
    EXPECT_TRUE(player->graduallywooding);
    // The flag clears and the callback runs one frame after the full amount is in; that frame must
    // add no wood.
    world.runFrame(0.1f);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(player->graduallywooding);
    EXPECT_NEAR(player->woodpool() - before, 10, 1e-4);
}

TEST_F(HarvestTest, NearbyResourcesListsPointsInRange) {
    build();
    ResourcePoint* near = placeTree({2, 0, 0});
    placeTree({20, 0, 0});
    frames(2);
    // The player stands at the origin, so a range of 5 takes in the point 2 units away and leaves
    // out the one at 20.
    auto found = player->nearbyresources(5);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], near);
}

} // namespace
