/*
 * Checks a manager that runs registered actions periodically, or once after a delay, by driving a
 * World in quarter-second frames. The tests register through static calls, advance the world, and
 * compare what ran with the manager's record counts and the console lines. Periodic actions belong
 * to an owner component; destroying it drops them and deactivating it suspends them. Registered
 * actions run in frames, except that a periodic one with no initial gap also runs inside its
 * registration. Keys count up from 0 in each test, so tests that use literal keys depend on the
 * order of registrations.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/centralizer.h"
#include "platform/core/console.h"
#include "platform/core/world.h"
#include "tests/support/fresh_process.h"

using namespace KestroSDK;
using platform::Console;
using platform::World;

namespace {
// Frames of a quarter second: exact in binary, so due times fall on frames.
constexpr float kFrame = 0.25f;

// Adds no behaviour of its own; the tests need only its enabled, active and destroyed states.
class Owner : public platform::Behaviour {};

struct CentralizerTest : test_support::ProcessTest {
    World world;
    // Made from `world`, so it must stay declared after it: members are initialised in the order
    // of declaration.
    Owner* owner = world.createObject("Owner")->addComponent<Owner>();
    // Runs frames until game time reaches `t`.
    void runUntil(double t) {
        while (world.clock().time() < t - 1e-9) world.runFrame(kFrame);
    }
    // An action that appends the game time of each run to `runs`.
    std::function<void()> record(std::vector<double>& runs) {
        // The vector is held by reference, so it has to outlive every frame in which the action
        // can still run.
        return [this, &runs] { runs.push_back(world.clock().time()); };
    }
};
} // namespace

TEST_F(CentralizerTest, PeriodicTimingWithAndWithoutInitialGap) {
    std::vector<double> atOnce, delayed;
    Centralizer::Add_Update(owner, record(atOnce), 1, 0);
    EXPECT_EQ(atOnce, std::vector<double>{0}); // before Add_Update returned
    // The last two arguments are the interval and the initial gap. The gap replaces the first
    // interval and does not add to it, so the first run is at 3 s and not at 4 s.
    Centralizer::Add_Update(owner, record(delayed), 1, 3);
    runUntil(5);
    EXPECT_EQ(atOnce, (std::vector<double>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(delayed, (std::vector<double>{3, 4, 5}));
}

TEST_F(CentralizerTest, KeysAreNeverReusedAndRemovalReportsPresence) {
    auto noop = [] {};
    EXPECT_EQ(Centralizer::Add_Update(owner, noop, 1, 1), 0);
    EXPECT_EQ(Centralizer::Add_Update(owner, noop, 1, 1), 1);
    EXPECT_TRUE(Centralizer::Remove_Update(0));
    EXPECT_FALSE(Centralizer::Remove_Update(0));
    EXPECT_FALSE(Centralizer::Remove_Update(42));
    // Key 0 is free again but is not handed out; otherwise a caller still holding the old key
    // could remove somebody else's action.
    EXPECT_EQ(Centralizer::Add_Update(owner, noop, 1, 1), 2);
    EXPECT_EQ(Centralizer::Instance().periodicCount(), 2u);
}

TEST_F(CentralizerTest, RefusalsWriteTheirErrorLines) {
    // The reference outlives its component, so this checks that an owner already destroyed is
    // refused with the same line as a null one.
    platform::Ref<Owner> gone(world.createObject("Gone")->addComponent<Owner>());
    world.destroyImmediate(&gone->object());
    EXPECT_EQ(Centralizer::Add_Update(
                  nullptr, [] {}, 1, 0),
              -1);
    EXPECT_EQ(Centralizer::Add_Update(
                  gone.get(), [] {}, 1, 0),
              -1);
    EXPECT_EQ(Centralizer::Add_Update(owner, nullptr, 1, 0), -1);
    Centralizer::Add_DelayedAct(nullptr, 1, false);
    Centralizer::Add_DelayedMonoAct(owner, nullptr, 1, false);
    EXPECT_EQ(Console::capturedTexts(), (std::vector<std::string>{
                                            "Tried to add null mono behaviour on unified update manager!",
                                            "Tried to add null mono behaviour on unified update manager!",
                                            "Tried to add null action on unified update manager!",
                                            "Tried to add null action on delayed act manager!",
                                            "Tried to add null action on delayed act manager!",
                                        }));
    // A refusal must leave no record behind, in addition to returning -1 or writing its line.
    EXPECT_EQ(Centralizer::Instance().periodicCount(), 0u);
    EXPECT_EQ(Centralizer::Instance().delayedCount(), 0u);
}

TEST_F(CentralizerTest, DestroyedOwnerDropsItsActionsWithoutRunning) {
    int periodic = 0, delayed = 0, free = 0;
    Centralizer::Add_Update(
        owner, [&] { ++periodic; }, kFrame, kFrame);
    Centralizer::Add_DelayedMonoAct(
        owner, [&] { ++delayed; }, kFrame, false);
    Centralizer::Add_DelayedAct([&] { ++free; }, kFrame, false);
    world.destroy(&owner->object());
    world.runFrame(kFrame); // the owner goes at the end of this frame, after the manager ran
    world.runFrame(kFrame);
    world.runFrame(kFrame);
    // Both owned actions ran in the first frame, while the owner still existed, and were due or
    // pending no more after it. The periodic one would have reached 3 had it not been dropped.
    EXPECT_EQ(periodic, 1);
    EXPECT_EQ(delayed, 1);
    EXPECT_EQ(free, 1);

    Owner* second = world.createObject("Second")->addComponent<Owner>();
    Centralizer::Add_Update(
        second, [&] { ++periodic; }, kFrame, kFrame);
    Centralizer::Add_DelayedMonoAct(
        second, [&] { ++delayed; }, kFrame, false);
    // Unlike destroy above, this removes the owner before the next frame, so its actions never run
    // and the counters stay at 1.
    world.destroyImmediate(&second->object());
    world.runFrame(kFrame);
    EXPECT_EQ(periodic, 1);
    EXPECT_EQ(delayed, 1);
    EXPECT_EQ(Centralizer::Instance().periodicCount(), 0u);
    EXPECT_EQ(Centralizer::Instance().delayedCount(), 0u);
}

TEST_F(CentralizerTest, InactiveOwnerIsSkippedAndDoesNotCatchUp) {
    std::vector<double> runs;
    Centralizer::Add_Update(owner, record(runs), 1, 1);
    owner->setEnabled(false);
    runUntil(2);
    // From here the component is enabled but its object is inactive, so each of the two states is
    // shown to hold the action back alone.
    owner->object().setActive(false);
    owner->setEnabled(true);
    runUntil(3.5);
    EXPECT_TRUE(runs.empty());
    owner->object().setActive(true);
    runUntil(5.5);
    // The run due at 1 s happens once, in the first frame after activation, at 3.75 s. The missed
    // runs are not made up, and the next is counted from that run: 3.75 + 1 = 4.75.
    EXPECT_EQ(runs, (std::vector<double>{3.75, 4.75}));
}

TEST_F(CentralizerTest, FailingActionsAreLoggedAndTheRestRunsOn) {
    int periodicFails = 0, others = 0;
    Centralizer::Add_Update(
        owner, [&] { ++periodicFails, throw std::runtime_error("periodic broke"); }, kFrame, kFrame);
    Centralizer::Add_Update(
        owner, [&] { ++others; }, kFrame, kFrame);
    Centralizer::Add_DelayedAct([] { throw std::runtime_error("delayed broke"); }, 0, false);
    Centralizer::Add_DelayedAct([&] { ++others; }, 0, false);
    for (int i = 0; i < 3; ++i) world.runFrame(kFrame);
    // An action that throws is removed after its first failure, while the other periodic one runs
    // in all three frames. With the single delayed action that makes 3 + 1.
    EXPECT_EQ(periodicFails, 1);
    EXPECT_EQ(others, 3 + 1);
    auto lines = Console::captured();
    ASSERT_EQ(lines.size(), 2u);
    // The periodic error comes first although both fall in the first frame: the periodic pass
    // precedes the delayed one, and a delay of 0 does not run inside the registration.
    EXPECT_EQ(lines[0], (platform::ConsoleLine{platform::LogLevel::Error, "periodic broke"}));
    EXPECT_EQ(lines[1].level, platform::LogLevel::Error);
    EXPECT_NE(lines[1].text.find("delayed broke"), std::string::npos);
    EXPECT_EQ(Centralizer::Instance().periodicCount(), 1u);
}

TEST_F(CentralizerTest, RealTimeDelaysRunWhileGameTimeIsPaused) {
    world.clock().setTimeScale(0);
    bool real = false, game = false;
    Centralizer::Add_DelayedAct([&] { real = true; }, 1, true);
    Centralizer::Add_DelayedAct([&] { game = true; }, 1, false);
    // Three frames are 0.75 s of real time, so even the real-time action is not due yet. Game time
    // stands still at a time scale of 0.
    for (int i = 0; i < 3; ++i) world.runFrame(kFrame);
    EXPECT_FALSE(real);
    world.runFrame(kFrame); // one second of real time
    EXPECT_TRUE(real);
    for (int i = 0; i < 8; ++i) world.runFrame(kFrame);
    EXPECT_FALSE(game);
    world.clock().setTimeScale(1);
    // Four frames give the one second of game time that the second action was still waiting for.
    for (int i = 0; i < 4; ++i) world.runFrame(kFrame);
    EXPECT_TRUE(game);
}

TEST_F(CentralizerTest, DueDelayedActionsRunInRegistrationOrderAndNewOnesWaitAFrame) {
    std::vector<int> order;
    Centralizer::Add_DelayedAct([&] { order.push_back(1); }, kFrame, false);
    Centralizer::Add_DelayedAct(
        [&] {
            order.push_back(2);
            // Due at once, but registered while the pass is running, so it must wait for the next
            // frame and not run behind action 3.
            Centralizer::Add_DelayedAct([&] { order.push_back(4); }, 0, false);
        },
        kFrame, false);
    Centralizer::Add_DelayedAct([&] { order.push_back(3); }, kFrame, false);
    world.runFrame(kFrame);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    world.runFrame(kFrame);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(CentralizerTest, ActionsMayRegisterAndRemoveDuringAPass) {
    std::vector<std::string> runs;
    int later = -1;
    // Key 0 removes itself and key 1, and registers a new one that starts next pass.
    Centralizer::Add_Update(
        owner,
        [&] {
            runs.push_back("first");
            Centralizer::Remove_Update(0);
            Centralizer::Remove_Update(1);
            // The captures are still used after the action has removed its own key, so the manager
            // has to keep the action alive until it returns.
            later = Centralizer::Add_Update(
                owner, [&] { runs.push_back("added"); }, kFrame, kFrame);
        },
        kFrame, kFrame);
    Centralizer::Add_Update(
        owner, [&] { runs.push_back("removed"); }, kFrame, kFrame);
    world.runFrame(kFrame);
    EXPECT_EQ(runs, std::vector<std::string>{"first"});
    EXPECT_EQ(later, 2);
    world.runFrame(kFrame);
    world.runFrame(kFrame);
    // The new action has a gap of one frame, so it runs in the second and third frames. The action
    // under key 1 was removed before its turn in the first pass and never ran.
    EXPECT_EQ(runs, (std::vector<std::string>{"first", "added", "added"}));
    EXPECT_EQ(Centralizer::Instance().periodicCount(), 1u);
}

// A record whose action threw earlier in the pass is still held until the
// pass ends, so removing it answers true (once).
TEST_F(CentralizerTest, RemovingARecordThatFailedEarlierInThePassAnswersTrue) {
    std::vector<bool> answers;
    Centralizer::Add_Update(
        owner, [] { throw std::runtime_error("broken"); }, kFrame, kFrame);
    Centralizer::Add_Update(
        owner,
        [&] {
            answers.push_back(Centralizer::Remove_Update(0));
            answers.push_back(Centralizer::Remove_Update(0));
        },
        kFrame, kFrame);
    world.runFrame(kFrame);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    // After the pass the failed record is gone for good, so its key is unknown.
    EXPECT_FALSE(Centralizer::Remove_Update(0));
    EXPECT_EQ(Centralizer::Instance().periodicCount(), 1u);
}

TEST_F(CentralizerTest, ActionRunAtRegistrationThatRegistersGetsDistinctKeys) {
    int inner = -1;
    int outer = Centralizer::Add_Update(
        owner,
        [&] {
            // The guard keeps later runs of the outer action from registering again.
            if (inner < 0)
                inner = Centralizer::Add_Update(
                    owner, [] {}, 1, 0);
        },
        1, 0);
    // The outer key is taken before its action runs; if it were taken afterwards, the inner
    // registration would get 0.
    EXPECT_EQ(outer, 0);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(Centralizer::Instance().periodicCount(), 2u);
    // An action removing itself while it runs at registration is erased safely.
    EXPECT_EQ(Centralizer::Add_Update(
                  owner, [] { EXPECT_TRUE(Centralizer::Remove_Update(2)); }, 1, 0),
              2);
    // The third record removed itself while running, yet its registration still returned key 2.
    // Only the first two remain.
    EXPECT_EQ(Centralizer::Instance().periodicCount(), 2u);
}

TEST_F(CentralizerTest, ManagerIsMadeOnFirstUseAndSurvivesSceneLoads) {
    world.scenes().setBuildList({{"a", [](World& w) { return w.createObject("A") != nullptr; }},
                                 {"b", [](World& w) { return w.createObject("B") != nullptr; }}});
    Centralizer& first = Centralizer::Instance();
    EXPECT_EQ(first.object().name(), "Centralization Manager");
    EXPECT_EQ(&Centralizer::Instance(), &first);
    // Moves on to scene b; the manager must be the same object after the frame that follows.
    world.scenes().loadScene(1);
    world.runFrame(kFrame);
    EXPECT_EQ(&Centralizer::Instance(), &first);
    EXPECT_TRUE(first.object().survivesSceneLoad());
    // Once the manager is gone, the next use makes a new one.
    world.destroyImmediate(&first.object());
    EXPECT_EQ(world.find("Centralization Manager"), nullptr);
    Centralizer& second = Centralizer::Instance();
    // The new manager is looked up by name and not compared with `first`, which refers to a
    // destroyed object by now.
    EXPECT_EQ(world.find("Centralization Manager"), &second.object());
}
