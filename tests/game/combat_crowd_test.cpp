// A large army in the game scene: troops made at once stand apart on free
// ground round the player, and stay apart while they crowd round it, although
// they pass through one another in physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/buildings/baracking.h"
#include "game/combat/troopctrl.h"
#include "game/player/playermovectrl.h"
#include "platform/core/console.h"
#include "platform/core/layers.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "tests/game/game_run.h"

using namespace platform;
using namespace game;
using game::testing::freshDataDir;
using game::testing::GameRun;

namespace {

constexpr int kTroops = 200;

std::vector<Vec3> troopPositions() {
    std::vector<Vec3> at;
    for (auto& t : Baracking::instance->troops)
        if (t) at.push_back(t->transform().position());
    return at;
}

float closestPair(const std::vector<Vec3>& at) {
    float closest = INFINITY;
    for (std::size_t i = 0; i < at.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            closest = std::min(closest, std::hypot(at[i].x - at[j].x, at[i].z - at[j].z));
    return closest;
}

// Troops whose body, where it appeared, stands in a solid collider other than a troop's.
int troopsInObstacles(World& world, const std::vector<Vec3>& at) {
    const int troopLayer = layerFromName("playertroop");
    int inside = 0;
    for (Vec3 p : at)
        for (Collider* c : world.system<PhysicsWorld>().overlapSphere(p + Vec3(0, 0.6f, 0), 0.3f))
            if (!c->isTrigger && c->object().layer() != troopLayer) {
                ++inside;
                break;
            }
    return inside;
}

class Crowd : public ::testing::Test {
protected:
    void SetUp() override { Console::setEchoToStderr(false); }
    void TearDown() override { Console::setEchoToStderr(true); }
};

TEST_F(Crowd, AStoredArmyAppearsApartOnFreeGroundAndStaysApartRoundThePlayer) {
    const std::string dir = freshDataDir("crowd_restart");
    {
        GameRun s(dir);
        s.store().setFloat("REMAINING_WOODCOST_OF_BUILDING_5", 0);
        s.store().setInt("NUM_TROOPS", kTroops);
    }
    GameRun run(dir);
    ASSERT_TRUE(run.load());
    run.frames(1);
    ASSERT_TRUE(Baracking::instance);
    std::vector<Vec3> at = troopPositions();
    ASSERT_EQ(at.size(), std::size_t(kTroops));
    EXPECT_GE(closestPair(at), 0.8f - 1e-3f);
    EXPECT_EQ(troopsInObstacles(run.world(), at), 0);
    const Vec3 player = PLayerMoveCtrl::instance->transform().position();
    for (Vec3 p : at) EXPECT_NEAR(p.y, player.y + 1, 1e-3f); // one unit up, as ever

    // Pushed toward the standing player for five seconds, they crowd but do not stack.
    run.frames(300);
    at = troopPositions();
    EXPECT_GE(closestPair(at), 0.4f);
    float farthest = 0;
    for (Vec3 p : at) farthest = std::max(farthest, std::hypot(p.x - player.x, p.z - player.z));
    EXPECT_LT(farthest, 12.0f); // and still round the player

    // Sent into battle, every troop is put down afresh on a place of its own.
    Baracking::instance->sendinbattle();
    at = troopPositions();
    EXPECT_GE(closestPair(at), 0.8f - 1e-3f);
    EXPECT_EQ(troopsInObstacles(run.world(), at), 0);
}

} // namespace
