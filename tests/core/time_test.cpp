#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/core/world.h"

using namespace platform;

namespace {
class FixedProbe : public Behaviour {
public:
    int fixedSteps = 0;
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
