// Animators: normalised time, transitions, triggers and state behaviours,
// driven through the world's frame with fixed frame times.
#include <gtest/gtest.h>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/core/console.h"
#include "platform/core/world.h"

using namespace platform;

namespace {

constexpr float kFrame = 0.1f;

// Counts how many times a mark inside each loop has been passed, the way the
// game ties resource gains to a moment of a looping animation.
struct MarkCounter : StateMachineBehaviour {
    float mark = 0.5f;
    int marks = 0;
    int enters = 0, updates = 0, exits = 0;
    float enteredAt = -1, lastTime = -1;
    float passed(float t) const { return t < mark ? 0 : std::floor(t - mark) + 1; }
    void onStateEnter(Animator&, const AnimatorStateInfo& info) override {
        ++enters;
        enteredAt = lastTime = info.normalizedTime;
    }
    void onStateUpdate(Animator&, const AnimatorStateInfo& info) override {
        ++updates;
        marks += int(passed(info.normalizedTime) - passed(lastTime));
        lastTime = info.normalizedTime;
    }
    void onStateExit(Animator&, const AnimatorStateInfo&) override { ++exits; }
};
struct DerivedMarkCounter : MarkCounter {};

std::shared_ptr<AnimatorController> workerController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "worker";
    c->addParameter("Chop", AnimatorParameterType::Trigger)
        .addParameter("Dead", AnimatorParameterType::Bool)
        .addParameter("WorkSpeed", AnimatorParameterType::Float)
        .addState(
            {.name = "Idle", .length = 1, .loop = true, .speed = 1, .speedParameter = {}, .behaviours = {}})
        .addState({.name = "Chop",
                   .length = 2,
                   .loop = true,
                   .speed = 1,
                   .speedParameter = "WorkSpeed",
                   .behaviours = {"MarkCounter"}})
        .addState({.name = "Die",
                   .length = 1,
                   .loop = false,
                   .speed = 1,
                   .speedParameter = {},
                   .behaviours = {"DerivedMarkCounter"}})
        .addTransition("*", "Die", {{"Dead"}})
        .addTransition("Idle", "Chop", {{"Chop"}})
        .addTransition("Chop", "Idle", {}, 2.0f)
        .setEntry("Idle");
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        StateBehaviourRegistry::add<MarkCounter>("MarkCounter");
        StateBehaviourRegistry::add<DerivedMarkCounter>("DerivedMarkCounter");
    }
    Animator* make(std::string name = "Worker", std::shared_ptr<AnimatorController> c = workerController()) {
        Animator* a = world.createObject(name)->addComponent<Animator>();
        a->setController(c);
        a->setFloat("WorkSpeed", 1);
        return a;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(kFrame);
    }
    World world;
};

TEST_F(AnimatorTest, NormalisedTimeCountsLoopsUnderSpeedChangesAndFreezesAtZero) {
    Animator* a = make();
    a->play("Chop"); // 2 s loop
    frames(10);      // 1 s
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4f);
    a->speed = 2; // 1 s more at double speed: one whole loop
    frames(10);
    EXPECT_NEAR(a->normalizedTime(), 1.5f, 1e-4f);
    a->speed = 0;
    frames(25);
    EXPECT_NEAR(a->normalizedTime(), 1.5f, 1e-4f);
    EXPECT_EQ(a->currentStateName(), "Chop"); // the exit time at 2.0 is not reached while frozen
    a->speed = 1;
    a->setFloat("WorkSpeed", 0.5f); // the state's multiplier parameter
    frames(4);
    EXPECT_NEAR(a->normalizedTime(), 1.6f, 1e-4f);
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionConsumesItOnce) {
    Animator* a = make();
    frames(1);
    a->play("Die"); // no transition from Die uses the trigger
    a->setTrigger("Chop");
    frames(5);
    EXPECT_TRUE(a->getTrigger("Chop"));
    a->play("Idle");
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Chop");
    EXPECT_FALSE(a->getTrigger("Chop"));
    frames(45); // Chop's exit time (2 loops of 2 s) takes it back to Idle, where it stays
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->setTrigger("Chop");
    a->resetTrigger("Chop");
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionFiresFromEveryStateButDoesNotReenterItself) {
    for (const char* from : {"Idle", "Chop"}) {
        World w;
        Animator* a = w.createObject("Worker")->addComponent<Animator>();
        a->setController(workerController());
        a->play(from);
        a->setBool("Dead", true);
        w.runFrame(kFrame);
        EXPECT_EQ(a->currentStateName(), "Die") << from;
        for (int i = 0; i < 5; ++i) w.runFrame(kFrame);
        auto* die = a->getBehaviour<DerivedMarkCounter>();
        ASSERT_NE(die, nullptr);
        EXPECT_EQ(die->enters, 1) << from;
        EXPECT_EQ(die->updates, 6) << from;
    }
}

TEST_F(AnimatorTest, BehavioursAreOwnedPerAnimatorAndQueriedByClassWithDerived) {
    Animator* a = make("A");
    Animator* b = make("B");
    EXPECT_EQ(a->getBehaviours<MarkCounter>().size(), 2u); // Chop's and Die's (derived)
    EXPECT_EQ(a->getBehaviours<DerivedMarkCounter>().size(), 1u);
    a->play("Chop");
    frames(3);
    auto* ca = a->getBehaviours<MarkCounter>()[0];
    auto* cb = b->getBehaviours<MarkCounter>()[0];
    EXPECT_NE(ca, cb);
    EXPECT_EQ(ca->enters, 1);
    EXPECT_EQ(ca->updates, 3);
    EXPECT_EQ(cb->enters, 0); // B stays in Idle: its Chop behaviour hears nothing
    EXPECT_EQ(cb->updates, 0);
}

TEST_F(AnimatorTest, LoopingStateEnteredPastAMarkCountsEachLaterPassOnce) {
    auto c = workerController();
    c->transitions.pop_back(); // no exit from Chop: it loops on
    c->finish();
    Animator* a = make("Worker", c);
    frames(1);
    a->play("Chop", 0.6f); // entered past the mark at 0.5 of the first loop
    auto* counter = a->getBehaviour<MarkCounter>();
    EXPECT_FLOAT_EQ(counter->enteredAt, 0.6f);
    frames(17); // 2 s loop at 0.1 s frames: 0.6 -> 1.45
    EXPECT_EQ(counter->marks, 0);
    frames(2); // 1.55: the second loop's mark
    EXPECT_EQ(counter->marks, 1);
    a->speed = 20; // one frame is a whole loop: 2.55 passes the third mark
    frames(1);
    EXPECT_EQ(counter->marks, 2);
    a->speed = 40; // two loops in one frame: both marks count
    frames(1);
    EXPECT_NEAR(a->normalizedTime(), 4.55f, 1e-3f);
    EXPECT_EQ(counter->marks, 4);
    a->speed = 0;
    frames(3);
    EXPECT_EQ(counter->marks, 4);
}

TEST_F(AnimatorTest, DisabledAnimatorDoesNotAdvanceAndUnknownParametersWarnOnce) {
    Animator* a = make();
    a->play("Chop");
    a->setEnabled(false);
    frames(5);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
    a->setEnabled(true);
    frames(5);
    EXPECT_NEAR(a->normalizedTime(), 0.25f, 1e-4f);

    Console::startCapture();
    Console::clearCaptured();
    a->setBool("Missing", true);
    a->setBool("Missing", true);
    EXPECT_FALSE(a->getBool("Chop")); // a trigger, not a bool
    EXPECT_EQ(Console::captured().size(), 2u);
    Console::stopCapture();
}

TEST_F(AnimatorTest, ControllerByNameUnknownBehaviourClassIsReported) {
    auto c = workerController();
    c->name = "odd";
    c->states[0].behaviours = {"NoSuchBehaviour"};
    AnimatorControllers::add(c);
    Console::startCapture();
    Console::clearCaptured();
    Animator* a = world.createObject("Worker")->addComponent<Animator>();
    a->controllerName = "odd";
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Idle");
    auto lines = Console::capturedTexts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("NoSuchBehaviour"), std::string::npos);

    Animator* missing = world.createObject("Lost")->addComponent<Animator>();
    missing->controllerName = "nothing-here";
    frames(2);
    EXPECT_EQ(missing->currentStateName(), "");
    EXPECT_EQ(Console::captured().size(), 2u); // reported once, not every frame
    Console::stopCapture();
    AnimatorControllers::clear();
}

} // namespace
