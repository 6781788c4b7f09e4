// Time marks on looping animation states: once per loop, re-arming, skipped loops.
#include <gtest/gtest.h>

#include <vector>

#include "game/player/normalisedtimecallback.h"
#include "game/player/timelineholder.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/world.h"

using namespace platform;
using namespace game;

namespace {

// Fires of one mark over a sequence of updates (normalised times), after an entry.
int firesOver(float mark, const std::vector<float>& updates) {
    int fires = 0;
    std::vector<TimelineHolder> marks;
    marks.emplace_back(mark, [&] { ++fires; });
    rearmTimelines(marks);
    for (float t : updates) updateTimelines(marks, t);
    return fires;
}

// Each time is computed from the index instead of by repeated adding, so rounding errors do not
// pile up. The end value is included if a step lands on it, and step must be above 0 or the loop
// would not end.
std::vector<float> evenUpdates(float from, float to, float step) {
    std::vector<float> out;
    for (int i = 0; from + float(i) * step <= to; ++i) out.push_back(from + float(i) * step);
    return out;
}

// A mark fires on the first update whose place in the loop is past it, then stays quiet until an
// update at or before the mark arms it again.
TEST(TimeMarks, FiringTable) {
    // About 0.4286. In the skipped-loop row 0.2 leaves the mark armed and 0.5 fires; 1.5 finds it
    // still passed, 2.3 re-arms it and 2.5 fires, giving two.
    const float strike = 3.0f / 7.0f;
    struct Case {
        const char* what;
        // For a mark at 0 only an exact loop boundary re-arms: 0.1 fires, 2.0 re-arms, 2.1 fires.
        // A mark at 1 is never passed because the place in the loop stays below 1.
        float mark;
        std::vector<float> updates;
        int fires;
    } cases[] = {
        {"entered past the mark fires on the first update", strike, {0.6f}, 1},
        {"frequent updates fire once per loop", strike, evenUpdates(0, 3.99f, 1.0f / 60), 4},
        {"a loop with no update at or before the mark is skipped", strike, {0.2f, 0.5f, 1.5f, 2.3f, 2.5f}, 2},
        {"at the mark is not past it", strike, {strike, strike}, 0},
        {"a mark at 0 fires once, then only after a loop boundary update",
         0,
         {0.1f, 0.5f, 1.2f, 2.0f, 2.1f},
         2},
        {"a mark at 1 never fires", 1, evenUpdates(0, 3, 0.05f), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(firesOver(c.mark, c.updates), c.fires) << c.what;
}

TEST(TimeMarks, PassedIsSetBeforeTheCallbackSoANestedUpdateCannotRefire) {
    std::vector<TimelineHolder> marks;
    int fires = 0;
    marks.emplace_back(0.5f, [&] {
        ++fires;
        // Runs on the same list with a time past the mark. If passed were set only after the
        // callback, this would call itself without end.
        updateTimelines(marks, 0.7f);
    });
    updateTimelines(marks, 0.6f);
    EXPECT_EQ(fires, 1);
    EXPECT_TRUE(marks[0].passed);
}

TEST(TimeMarks, LeavingAndEnteringReArms) {
    chopping chop;
    int fires = 0;
    chop.timelines.emplace_back(0.4f, [&] { ++fires; });
    World world;
    Animator* animator = world.createObject("A")->addComponent<Animator>();
    AnimatorStateInfo info;
    chop.onStateEnter(*animator, info);
    info.normalizedTime = 0.5f;
    chop.onStateUpdate(*animator, info);
    chop.onStateExit(*animator, info); // interrupted after the strike
    chop.onStateEnter(*animator, info);
    // Still past the mark at 0.4, and no update at or before it came in between, so only the exit
    // and new entry can have re-armed it.
    info.normalizedTime = 0.45f;
    chop.onStateUpdate(*animator, info);
    EXPECT_EQ(fires, 2);
}

TEST(TimeMarks, ChopStateOfAnAnimatorRaisesItsMarkOncePerLoop) {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "chopper";
    controller->addParameter("hit", AnimatorParameterType::Bool);
    AnimatorState idle;
    idle.name = "idle";
    idle.loop = true;
    AnimatorState chop;
    chop.name = "chop";
    chop.length = 0.7f;
    chop.loop = true;
    chop.behaviours = {"chopping"};
    controller->addState(idle).addState(chop);
    controller->addTransition("idle", "chop", {{"hit", ConditionMode::If}});
    controller->addTransition("chop", "idle", {{"hit", ConditionMode::IfNot}});
    controller->setEntry("idle");
    controller->finish();
    // The name must match the string in chop.behaviours, which is how the state refers to this
    // class.
    StateBehaviourRegistry::add<chopping>("chopping");

    World world;
    Animator* animator = world.createObject("Chopper")->addComponent<Animator>();
    animator->setController(controller);
    int hits = 0;
    auto marks = animator->getBehaviours<NormalisedTimeCallback>();
    ASSERT_EQ(marks.size(), 1u);
    marks[0]->timelines.emplace_back(3.0f / 7.0f, [&] { ++hits; });
    animator->setBool("hit", true);
    // The mark lies 0.3 s into each swing, so the strikes come at about 0.3, 1.0, 1.7, 2.4 and 3.1
    // s. The sixth would be due at 3.8 s, which leaves room for a small delay in entering the
    // state.
    for (int i = 0; i < 60 * 7 / 2; ++i) world.runFrame(1.0f / 60); // 3.5 s: five swings of 0.7 s
    EXPECT_EQ(hits, 5);
}

} // namespace
