// The player's pools: store-backed values, label texts, drains, hops, the log pile.
#include "tests/game/player_fixture.h"

#include "game/buildings/baracking.h"

using namespace platform;
using namespace game;
using game::testing::PlayerWorld;

namespace {

// Drives the player's wood, gold and food pools through the setters, the ResourceCtrl calls and
// the drains, then reads back the store, the label texts and the label positions. Values that must
// be there at start-up are seeded before build(), and at least one frame runs before a test uses
// the player. After that a plain write changes the store alone; a label follows only when a call
// that refreshes it is made.
class PoolsTest : public PlayerWorld {};

TEST_F(PoolsTest, PoolsGoStraightToTheStore) {
    build();
    frames(1);
    store().setFloat("WOOD", 7.5f);
    EXPECT_FLOAT_EQ(player->woodpool(), 7.5f); // no cache
    player->setgoldpool(3);
    EXPECT_FLOAT_EQ(store().getFloat("GOLD"), 3);
    EXPECT_EQ(text(player->gold), "0"); // a direct write does not refresh the label
    player->FoodResourceCtrl(2.25f);
    EXPECT_FLOAT_EQ(store().getFloat("FOOD"), 2.25f);
}

TEST_F(PoolsTest, LabelsShowThePoolRoundedUp) {
    struct Case {
        float start, add;
        // The total is rounded up, not the amount added: 12 + 0.3 and 12.2 + 0 both show 13, while
        // a whole 12 stays 12. Below zero, up means towards zero, so -1.5 shows -1, and -0.5 must
        // print as 0 without a minus sign.
        const char* shown;
    } cases[] = {{12, 0.3f, "13"}, {12, 0, "12"}, {12.2f, 0, "13"}, {0, -0.5f, "0"}, {0, -1.5f, "-1"}};
    build();
    frames(1);
    for (const Case& c : cases) {
        player->setwoodpool(c.start);
        player->woodResourceCtrl(c.add);
        EXPECT_EQ(text(player->wood), c.shown) << c.start << " + " << c.add;
    }
}

TEST_F(PoolsTest, StartUpShowsStoredPools) {
    store().setFloat("WOOD", 41.5f);
    store().setFloat("GOLD", 3);
    build();
    frames(1);
    EXPECT_EQ(text(player->wood), "42");
    EXPECT_EQ(text(player->gold), "3");
    EXPECT_EQ(text(player->food), "0");
}

TEST_F(PoolsTest, DrainsTakeWhatThereIsAndTheEqualCaseStopsBuilding) {
    struct Case {
        float pool, ask, taken, left;
        // A drain hands over the smaller of pool and request. Asking for exactly what is there (5
        // of 5) already counts as running dry and stops building. A pool of -2 is less than the
        // request of 1, so -2 is returned and the pool ends at 0.
        bool buildStopped;
    } cases[] = {{5, 5, 5, 0, true}, {6, 5, 5, 1, false}, {0, 0.2f, 0, 0, true}, {-2, 1, -2, 0, true}};
    build();
    frames(1);
    for (const Case& c : cases) {
        player->setwoodpool(c.pool);
        // Needed in each row: the first row leaves toolbuild hidden, and the second expects to
        // find it still active.
        player->startbuilding();
        EXPECT_FLOAT_EQ(player->drainwood(c.ask), c.taken) << c.pool;
        EXPECT_FLOAT_EQ(player->woodpool(), c.left) << c.pool;
        EXPECT_EQ(!player->toolbuild->activeSelf(), c.buildStopped) << c.pool;
    }
}

TEST_F(PoolsTest, DrainGoldTruncatesItsLabelAndDoesNotHop) {
    build();
    // Lets the start-up hops finish, so the height read at the end can only come from the drain.
    frames(10);
    player->setgoldpool(4.7f);
    EXPECT_FLOAT_EQ(player->draingold(10), 4.7f);
    EXPECT_EQ(text(player->gold), "0");
    player->setgoldpool(14.7f);
    EXPECT_FLOAT_EQ(player->draingold(10), 10);
    EXPECT_FLOAT_EQ(player->goldpool(), 4.7f);
    // 14.7 - 10 leaves 4.7, which shows as 4 here; the rounding used by the ResourceCtrl labels
    // would give 5.
    EXPECT_EQ(text(player->gold), "4");
    // A hop starts at height 0, so it would only show after a further frame.
    frames(1);
    EXPECT_EQ(player->gold->object().getComponent<RectTransform>()->anchoredPosition.y, 0);
}

TEST_F(PoolsTest, DrainFoodTakesTheRestWithoutTouchingTheBuildAnimation) {
    build();
    frames(1);
    player->setfoodpool(3);
    player->startbuilding();
    // Empties the pool exactly, the case in which drainwood hides toolbuild; drainfood must leave
    // it active.
    EXPECT_FLOAT_EQ(player->drainfood(3), 3);
    EXPECT_FLOAT_EQ(player->foodpool(), 0);
    EXPECT_TRUE(player->toolbuild->activeSelf());
    player->setfoodpool(8);
    EXPECT_FLOAT_EQ(player->drainfood(3), 3);
    EXPECT_EQ(text(player->food), "5");
}

TEST_F(PoolsTest, LabelHopIsAParabolaThatEndsAtRest) {
    build([](PLayerMoveCtrl& p) {
        // With 0.02 s frames the hop takes five steps. At t = 0.02, s is 0.2 and the height 4 × 50
        // × 0.2 × 0.8 = 32. The peak of 50 at t = 0.05 falls between two frames and is never
        // sampled.
        p.shaketime = 0.1f;
        p.maxdist = 50;
    });
    frames(10); // the start-up hops are over
    RectTransform* rect = player->wood->object().getComponent<RectTransform>();
    player->woodResourceCtrl(1); // first step at once: t = 0
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 0);
    std::vector<float> heights;
    for (int i = 0; i < 6; ++i) {
        frames(1);
        heights.push_back(rect->anchoredPosition.y);
    }
    // t = 0.02, 0.04, 0.06, 0.08, then done: 4 × 50 × s × (1 - s).
    EXPECT_NEAR(heights[0], 32, 1e-3);
    EXPECT_NEAR(heights[1], 48, 1e-3);
    EXPECT_NEAR(heights[2], 48, 1e-3);
    EXPECT_NEAR(heights[3], 32, 1e-3);
    EXPECT_NEAR(heights[4], 0, 1e-3); // t ≈ 0.1 rounds either way: at rest within a frame
    EXPECT_EQ(heights[5], 0);
}

TEST_F(PoolsTest, LogPileIsLaidColumnByColumn) {
    Resources::registerBuilder("log",
                               [](World& w, Transform* parent) { return w.createObject("Log", parent); });
    Object* anchor = nullptr;
    build([&](PLayerMoveCtrl& p) {
        anchor = world.createObject("Back", &p.transform());
        anchor->transform().setLocalPosition({0, 1, -0.5f});
        anchor->transform().setLocalEulerAngles({0, 90, 0}); // forward is world +X, up stays +Y
        p.stackorigin = anchor;
        p.stacklog = {"log"};
        p.stacknum = {3, 4};
        p.stackdist = {0.3f, 0.2f};
    });
    frames(1);
    ASSERT_EQ(player->logsinstack.size(), 12u);
    // Logs are stored column by column, four to a column, so index 9 is 2 × 4 + 1.
    Object* log = player->logsinstack[9].get(); // column 2, height 1
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->transform().parent(), &anchor->transform());
    Vec3 expected = anchor->transform().position() + Vec3(0, 0.2f, 0) + Vec3(2 * 0.3f, 0, 0);
    EXPECT_NEAR(distance(log->transform().position(), expected), 0, 1e-5);
    EXPECT_NEAR(angleBetween(log->transform().rotation(), anchor->transform().rotation()), 0, 1e-3);
}

TEST_F(PoolsTest, ResetStepZeroesThePoolsInTheStoreOnly) {
    store().setFloat("WOOD", 20);
    build();
    frames(1);
    store().setFloat("GOLD", 9);
    player->resetvariables();
    // The default of -1 tells a stored 0 from a key that is not there.
    EXPECT_FLOAT_EQ(store().getFloat("WOOD", -1), 0);
    EXPECT_FLOAT_EQ(store().getFloat("GOLD", -1), 0);
    EXPECT_FLOAT_EQ(store().getFloat("FOOD", -1), 0);
    EXPECT_EQ(text(player->wood), "20");
}

} // namespace
