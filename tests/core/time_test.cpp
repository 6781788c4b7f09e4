/*
 * Feeds frames of chosen length to a World and checks how many fixed steps they cause and what the
 * clocks read. FixedProbe counts the steps and notes the time seen inside them, where Time gives
 * the fixed-step clock instead of the frame clock. Steps follow scaled game time, so a clamp, a
 * time scale or a held pause changes their number.
 */
#include <gtest/gtest.h>

#include "platform/core/game_pause.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

using namespace platform;

namespace {
class FixedProbe : public Behaviour {
public:
    int fixedSteps = 0;
    // Starts at -1, outside the times a step reports, so a probe that never ran is not mistaken
    // for one at time 0.
    double lastFixedTime = -1;
    float lastFixedDelta = -1;
    void fixedUpdate() override {
        ++fixedSteps;
        lastFixedTime = Time::timeAsDouble();
        lastFixedDelta = Time::deltaTime();
    }
};
} // namespace

TEST(Time, InsideFixedStepTheClockIsTheFixedStepClock) {
    World world;
    auto* p = world.createObject("P")->addComponent<FixedProbe>();
    world.runFrame(1.0f / 60);
    world.runFrame(1.0f / 60);
    world.runFrame(1.0f / 60); // game time 0.05: steps at 0.02 and 0.04
    EXPECT_EQ(p->fixedSteps, 2);
    EXPECT_NEAR(p->lastFixedTime, 0.04, 1e-9);
    EXPECT_FLOAT_EQ(p->lastFixedDelta, 0.02f);
    EXPECT_NEAR(Time::timeAsDouble(), 0.05, 1e-6);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60);
}

TEST(Time, LongFramesAreClampedAndOweManySteps) {
    struct Case {
        float frame;
        float timeScale;
        int steps;
    };
    // With 0.02 s steps, 0.1 s gives 5, and half speed gives 0.05 s and so 2. The 1 s frame gives
    // 16, so its game time is cut to at least 0.32 s and less than 0.34 s, while the unscaled
    // clocks keep the full second.
    for (Case c : {Case{0.1f, 1, 5}, Case{1.0f, 1, 16}, Case{0.1f, 0.5f, 2}, Case{0.1f, 0, 0}}) {
        World world;
        auto* p = world.createObject("P")->addComponent<FixedProbe>();
        world.clock().setTimeScale(c.timeScale);
        world.runFrame(c.frame);
        EXPECT_EQ(p->fixedSteps, c.steps) << "frame " << c.frame << " scale " << c.timeScale;
        EXPECT_FLOAT_EQ(world.clock().unscaledDeltaTime(), c.frame);
        EXPECT_NEAR(world.clock().realtimeSinceStartup(), c.frame, 1e-6);
    }
}

// A tiny fixed step would owe hundreds of steps a frame: a frame runs at most
// the cap and drops the rest, so the next frame owes only its own time.
TEST(Time, AFrameRunsAtMostTheCapOfFixedStepsAndDropsTheRest) {
    World world;
    auto* p = world.createObject("P")->addComponent<FixedProbe>();
    world.clock().setFixedDeltaTime(0.0001f);
    // About 0.0167 s at 0.0001 s a step owes some 166 steps. fixedTime() still ends less than one
    // step behind time(), so the skipped steps are not owed later.
    world.runFrame(1.0f / 60);
    EXPECT_EQ(p->fixedSteps, Clock::kMaxFixedStepsPerFrame);
    EXPECT_LE(world.clock().fixedTime(), world.clock().time());
    EXPECT_GT(world.clock().fixedTime() + 0.0001, world.clock().time());
    world.clock().setFixedDeltaTime(0.02f);
    world.runFrame(0.02f); // owes one step of its own, nothing of the dropped time
    EXPECT_EQ(p->fixedSteps, Clock::kMaxFixedStepsPerFrame + 1);
}

TEST(GamePause, GameTimeStopsWhileAnyReasonHoldsAndTheScaleComesBack) {
    World world;
    auto* p = world.createObject("P")->addComponent<FixedProbe>();
    world.clock().setTimeScale(0.5f);
    auto& pause = world.system<GamePause>();
    pause.hold("settings");
    // Holding the same reason twice counts once: the single release below lets go of it, and only
    // "landscape" keeps the pause.
    pause.hold("settings");
    pause.hold("landscape");
    for (int i = 0; i < 30; ++i) world.runFrame(1.0f / 60);
    EXPECT_EQ(p->fixedSteps, 0);
    EXPECT_DOUBLE_EQ(world.clock().time(), 0);
    pause.release("settings");
    EXPECT_TRUE(pause.paused());
    pause.release("unknown");
    pause.release("landscape");
    EXPECT_FALSE(pause.paused());
    EXPECT_FLOAT_EQ(world.clock().timeScale(), 0.5f);
    for (int i = 0; i < 30; ++i) world.runFrame(1.0f / 60);
    EXPECT_GT(p->fixedSteps, 0);
}
