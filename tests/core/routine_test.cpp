/*
 * Checks how a World drives coroutine routines started on a Behaviour. The small coroutines at the
 * top record what they do in vectors or flags owned by a test, which then advances time in 1/60 s
 * frames and looks at the record. Since a routine keeps references to those locals, they must
 * still exist whenever it can be resumed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/console.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"

using namespace platform;

namespace {
class Host : public Behaviour {};

Routine waitThenMark(float seconds, std::vector<std::uint64_t>& marks) {
    co_await waitSeconds(seconds);
    marks.push_back(World::current().clock().frameCount());
}

Routine steps(std::vector<int>& out, int id) {
    out.push_back(id);
    co_await nextFrame();
    out.push_back(id + 10);
}

Routine inner(std::vector<int>& out) {
    out.push_back(1);
    co_await waitSeconds(0.1f);
    out.push_back(2);
}
Routine outer(std::vector<int>& out) {
    out.push_back(0);
    co_await inner(out);
    out.push_back(3);
}

Routine realTime(bool& done) {
    co_await waitRealSeconds(0.5f);
    done = true;
}

// The wait puts the throw inside runFrame() instead of startRoutine(), so the failure happens
// while the World is resuming routines.
Routine throwing() {
    co_await nextFrame();
    throw std::runtime_error("boom");
}
} // namespace

TEST(Routines, QuarterSecondOnSixtiethClockResumesOnFifteenthFrame) {
    World world;
    Host* host = world.createObject("H")->addComponent<Host>();
    world.runFrame(1.0f / 60); // frame 1
    std::vector<std::uint64_t> marks;
    host->startRoutine(waitThenMark(0.25f, marks));
    for (int i = 0; i < 20; ++i) world.runFrame(1.0f / 60);
    ASSERT_EQ(marks.size(), 1u);
    // The wait starts at the time of frame 1, and 0.25 s * 60 = 15 frames later is frame 16.
    EXPECT_EQ(marks[0], 1u + 15u);
}

TEST(Routines, FirstStepRunsAtOnceAndOrderIsStartOrder) {
    World world;
    Host* host = world.createObject("H")->addComponent<Host>();
    std::vector<int> out;
    host->startRoutine(steps(out, 1));
    host->startRoutine(steps(out, 2));
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
    world.runFrame(1.0f / 60);
    EXPECT_EQ(out, (std::vector<int>{1, 2, 11, 12}));
}

TEST(Routines, NestedRoutineIsAwaited) {
    World world;
    Host* host = world.createObject("H")->addComponent<Host>();
    std::vector<int> out;
    RoutineHandle h = host->startRoutine(outer(out));
    EXPECT_EQ(out, (std::vector<int>{0, 1}));
    // 0.1 s is 6 frames; 12 is only an upper limit, so that a routine that does not end fails the
    // test instead of hanging it.
    for (int i = 0; i < 12 && !h.done(); ++i) world.runFrame(1.0f / 60);
    EXPECT_EQ(out, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(h.done());
}

TEST(Routines, DeactivationAndDestructionStopRoutines) {
    World world;
    Object* o = world.createObject("H");
    Host* host = o->addComponent<Host>();
    std::vector<std::uint64_t> marks;
    RoutineHandle h = host->startRoutine(waitThenMark(0.05f, marks));
    // Switching the object off ends the routine at once, and switching it on again does not revive
    // it: 10 frames are well past the 0.05 s wait.
    o->setActive(false);
    EXPECT_TRUE(h.done());
    o->setActive(true);
    for (int i = 0; i < 10; ++i) world.runFrame(1.0f / 60);
    EXPECT_TRUE(marks.empty());

    h = host->startRoutine(waitThenMark(0.05f, marks));
    world.destroy(o);
    // One frame is shorter than the 0.05 s wait, so done() here comes from the destruction and not
    // from the routine finishing.
    world.runFrame(1.0f / 60);
    EXPECT_TRUE(h.done());
    EXPECT_TRUE(marks.empty());
}

TEST(Routines, RealTimeWaitIgnoresTimeScaleAndStopOne) {
    World world;
    Host* host = world.createObject("H")->addComponent<Host>();
    world.clock().setTimeScale(0);
    bool done = false;
    host->startRoutine(realTime(done));
    // 29 frames are 0.483 s and the 30th reaches 0.5 s, although game time stands still at scale
    // 0.
    for (int i = 0; i < 29; ++i) world.runFrame(1.0f / 60);
    EXPECT_FALSE(done);
    world.runFrame(1.0f / 60);
    EXPECT_TRUE(done);

    std::vector<std::uint64_t> marks;
    // Even a wait of zero seconds suspends, which leaves time to stop the routine before it can
    // mark.
    RoutineHandle stopped = host->startRoutine(waitThenMark(0.0f, marks));
    host->stopRoutine(stopped);
    world.clock().setTimeScale(1);
    world.runFrame(1.0f / 60);
    EXPECT_TRUE(marks.empty());
}

TEST(Routines, FailingRoutineIsLoggedAndEnds) {
    World world;
    Host* host = world.createObject("H")->addComponent<Host>();
    Console::startCapture();
    RoutineHandle h = host->startRoutine(throwing());
    world.runFrame(1.0f / 60);
    Console::stopCapture();
    EXPECT_TRUE(h.done());
    ASSERT_EQ(Console::captured().size(), 1u);
    EXPECT_EQ(Console::captured()[0].text, "routine failed: boom");
}

TEST(Routines, InvokeAfterDelayUnlessHostDestroyed) {
    World world;
    Host* host = world.createObject("H")->addComponent<Host>();
    Host* doomed = world.createObject("D")->addComponent<Host>();
    int ran = 0, doomedRan = 0;
    host->invoke([&] { ++ran; }, 0.1f);
    doomed->invoke([&] { ++doomedRan; }, 0.1f);
    world.destroy(&doomed->object());
    // 0.1 s falls due on the 6th frame, so five frames must not run the call yet.
    for (int i = 0; i < 5; ++i) world.runFrame(1.0f / 60);
    EXPECT_EQ(ran, 0);
    world.runFrame(1.0f / 60);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(doomedRan, 0);
}
