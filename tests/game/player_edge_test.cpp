// The real game scene has an edge: the player walks up to the play area's
// bound in all four directions with troops following and nobody leaves the
// ground; whatever falls below it anyway is put back with one warning; and
// the scene check names ground and bound that do not match.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "game/buildings/baracking.h"
#include "game/combat/enemycontroller.h"
#include "game/combat/troopctrl.h"
#include "game/player/animalbehaviour.h"
#include "game/player/playarea.h"
#include "game/player/playermovectrl.h"
#include "platform/assets/scene_checks.h"
#include "platform/core/console.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "tests/game/game_run.h"
#include "tests/support/fresh_process.h"

using namespace platform;
using namespace game;
using game::testing::freshDataDir;
using game::testing::GameRun;

namespace {

// Plays the real scene against the limits of its ground. Each test prepares a data directory, and
// most of them fill its store through a short-lived GameRun before the run under test opens it.
// The first test writes a drag script and follows player and troops along the edge, the second
// drops objects below the ground, and the third resizes the ground's collider and runs the scene
// checks again. Captured console warnings are compared along with the positions.
constexpr int kFps = 60;

class EdgeTest : public test_support::ProcessTest {
protected:
    // A built barracks with five troops, the tutorial done.
    std::string armyDir(const char* name) {
        const std::string dir = freshDataDir(name);
        // This run never loads a scene; it serves to write the store. Its destructor closes the
        // store on return, before the caller opens the same directory again.
        GameRun seed(dir);
        seed.store().setInt("TUT_STATE", 8);
        seed.store().setFloat("REMAINING_WOODCOST_OF_BUILDING_5", 0);
        seed.store().setInt("NUM_TROOPS", 5);
        return dir;
    }
};

TEST_F(EdgeTest, ThePlayerWalksToTheEdgeInFourDirectionsAndTheTroopsStayOnTheGround) {
    const std::string dir = armyDir("edge_walk");
    // Drags held long enough to cross the whole ground: north, west, south, east.
    struct Leg {
        const char* name;
        float fx, fy, seconds;
        int axis; // 0 x, 2 z
        float edge;
    };
    // North and west start from where the player stands, but south and east start at the opposite
    // edge. They cross 199 units, from 99.5 to -99.5 or back, and so get 40 s instead of 25.
    const Leg legs[] = {{"north", 0.5f, 0.6f, 25, 2, 99.5f},
                        {"west", 0.4f, 0.5f, 25, 0, -99.5f},
                        {"south", 0.5f, 0.4f, 40, 2, -99.5f},
                        {"east", 0.6f, 0.5f, 40, 0, 99.5f}};
    const std::string script = dir + "/walk.jsonl";
    {
        // The stream lives in this block so that the file is closed and complete before play()
        // reads it.
        std::ofstream out(script);
        float t = 0.5f;
        for (const Leg& leg : legs) {
            // Each leg is one drag: down at the centre, a move 0.05 s later by a tenth of the
            // screen, and up when the leg's time is over.
            out << "{\"time\": " << t << ", \"pointer\": \"down\", \"fx\": 0.5, \"fy\": 0.5}\n"
                << "{\"time\": " << t + 0.05f << ", \"pointer\": \"move\", \"fx\": " << leg.fx
                << ", \"fy\": " << leg.fy << "}\n"
                << "{\"time\": " << t + leg.seconds << ", \"pointer\": \"up\", \"fx\": " << leg.fx
                << ", \"fy\": " << leg.fy << "}\n";
            // Half a second of rest separates the legs, which puts the presses at 0.5, 26, 51.5
            // and 92 s.
            t += leg.seconds + 0.5f;
        }
    }
    GameRun run(dir);
    ASSERT_TRUE(run.load());
    ASSERT_TRUE(run.play(script));
    run.frames(1);
    ASSERT_NE(PlayArea::instance.get(), nullptr);
    ASSERT_EQ(Baracking::instance->troops.size(), 5u);
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    float t = 0.5f;
    float farthest = 0, lowest = 0;
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.name);
        // Repeats the script's timetable, so each loop ends when the next leg's press is due: the
        // first at 26 s, half a second after its release. Change both places together.
        t += leg.seconds + 0.5f;
        while (run.world().clock().time() < t) {
            run.frames(1);
            const Vec3 p = player->transform().position();
            // The bound is a square around the origin, so the larger of |x| and |z| tells how
            // close anyone came to it.
            farthest = std::max({farthest, std::abs(p.x), std::abs(p.z)});
            for (auto& troop : Baracking::instance->troops) {
                ASSERT_TRUE(troop);
                const Vec3 q = troop->transform().position();
                farthest = std::max({farthest, std::abs(q.x), std::abs(q.z)});
                // Starts at 0, so it records depths below the ground level and ignores heights
                // above it.
                lowest = std::min(lowest, q.y);
            }
        }
        // The axis indexes the position vector, 0 for x and 2 for z; the sign of the edge tells
        // which side was reached.
        EXPECT_NEAR(player->transform().position()[leg.axis], leg.edge, 0.05f)
            << "the walk ends at the bound";
        for (auto& troop : Baracking::instance->troops)
            EXPECT_LT(distance(troop->transform().position(), player->transform().position()), 4)
                << "the troops followed";
    }
    EXPECT_LE(farthest, 99.7f) << "within a step of the bound, on the ground";
    EXPECT_GT(lowest, -0.5f);
    EXPECT_EQ(Baracking::instance->troops.size(), 5u);
    for (const std::string& line : Console::capturedTexts(LogLevel::Warning))
        EXPECT_EQ(line.find("fell below the ground"), std::string::npos) << line;
}

TEST_F(EdgeTest, WhatFallsBelowTheGroundIsPutBackWithOneWarning) {
    const std::string dir = armyDir("edge_fall");
    {
        // A second seeding run adds to the store that armyDir filled, and its block ends before
        // the real run opens that store.
        GameRun seed(dir);
        seed.store().setFloat("REMAINING_COST_OF_LAND_4", 0); // the tutorial clan's plot
    }
    GameRun run(dir);
    ASSERT_TRUE(run.load());
    run.frames(2);
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    // Fixes where the troop must return: the expected (10, 1, 9) is one unit up and one unit back
    // in z from here.
    player->transform().setPosition({10, 0, 10});
    troopCtrl* troop = Baracking::instance->troops.at(0).get();
    EnemyController* unit = run.world().findComponent<EnemyController>();
    AnimalBehaviour* sheep = run.world().findComponent<AnimalBehaviour>();
    ASSERT_TRUE(troop && unit && sheep);
    struct Case {
        Object* object;
        Vec3 back;
        const char* where;
    };
    // The home positions are copied here, before anything is moved.
    const Case cases[] = {
        {&troop->object(), {10, 1, 9}, "beside the player"},
        {&unit->object(), unit->orgpos, "at its home"},
        {&sheep->object(), sheep->initpos, "at its home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object->path());
        // Cleared for each case, so the exact comparison below sees this object's fall alone.
        Console::clearCaptured();
        c.object->transform().setPosition({3, -30, 4});
        run.frames(1);
        EXPECT_LT(distance(c.object->transform().position(), c.back), 0.5f);
        EXPECT_EQ(Console::capturedTexts(LogLevel::Warning),
                  (std::vector<std::string>{c.object->path() +
                                            " fell below the ground at (3, -30, 4); put back " + c.where}));
        // Half a second more shows that the object stays up where it was put and that the warning
        // is not repeated.
        run.frames(30);
        EXPECT_GT(c.object->transform().position().y, -1);
        EXPECT_EQ(Console::capturedTexts(LogLevel::Warning).size(), 1u) << "one line a fall";
    }
}

TEST_F(EdgeTest, GroundAndPlayAreaThatDoNotMatchAreNamedInAWarning) {
    GameRun run(freshDataDir("edge_check"));
    ASSERT_TRUE(run.load());
    Object* ground = run.world().find("Ground");
    ASSERT_NE(ground, nullptr);
    struct Case {
        Vec3 size;
        const char* warning;
    };
    // A null warning means that no line is expected. A ground 210 wide reaches x = 105, past the
    // play area's 100; one 190 deep ends at z = -95, which leaves the corner (-100, -100)
    // uncovered.
    const Case cases[] = {
        {{200, 1, 200}, nullptr},
        {{210, 1, 200}, "walkable ground reaches past the play area: PlayArea, Ground"},
        {{200, 1, 190}, "the play area reaches past the walkable ground at (-100, -100): PlayArea"},
    };
    for (const Case& c : cases) {
        ground->getComponent<BoxCollider>()->size = c.size;
        // Drops what loading or the case before wrote.
        Console::clearCaptured();
        SceneChecks::run(run.world().roots());
        std::vector<std::string> expected;
        if (c.warning)
            expected.push_back(std::string("scene check the play area and the walkable ground match: ") +
                               c.warning);
        // The whole list is compared, so a warning from any other scene check fails the test too.
        EXPECT_EQ(Console::capturedTexts(LogLevel::Warning), expected);
    }
}

} // namespace
