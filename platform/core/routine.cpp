/*
 * Runs coroutines step by step on behalf of host components, along with delayed callbacks. The
 * promise holds what a coroutine waits for; the frame or fixed-step pass asks ready() whether that
 * wait is over, and resume() runs the next step. A step can start or stop other routines, so
 * stop() and finish() only mark records, and compact() destroys them once the outermost step or
 * pass is over. The shared RoutineState tells handles and waiting parents that a routine has
 * ended.
 */
#include "platform/core/routine.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/console.h"
#include "platform/core/exception_text.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform {

// The exception is logged and not rethrown, so it ends this routine without reaching whoever
// resumed it.
void Routine::promise_type::unhandled_exception() {
    Console::error("routine failed: " + currentExceptionText());
}

WaitAwaiter nextFrame() {
    return {{WaitKind::Frame, 0, World::current().clock().frameCount(), nullptr}};
}
WaitAwaiter waitSeconds(float seconds) {
    return {{WaitKind::GameTime, World::current().clock().time() + double(seconds), 0, nullptr}};
}
WaitAwaiter waitRealSeconds(float seconds) {
    return {
        {WaitKind::RealTime, World::current().clock().realtimeSinceStartup() + double(seconds), 0, nullptr}};
}
WaitAwaiter waitFixedStep() {
    return {{WaitKind::FixedStep, 0, 0, nullptr}};
}

bool NestedRoutineAwaiter::await_suspend(Routine::Handle h) {
    RoutineScheduler& s = World::current().routines();
    // The child takes the host of the step now running. A refused start also comes back done, so
    // the parent then simply carries on.
    RoutineHandle started = s.start(s.currentHost(), std::move(child));
    if (started.done()) return false; // finished in its first step: carry on at once
    h.promise().wait = {WaitKind::Routine, 0, 0, started.state()};
    return true;
}

RoutineScheduler::~RoutineScheduler() {
    clear();
}

void RoutineScheduler::clear() {
    for (auto& r : records_) {
        if (r.handle) r.handle.destroy();
        if (r.state) r.state->done = true;
    }
    records_.clear();
    invocations_.clear();
}

RoutineHandle RoutineScheduler::start(Component* host, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->id = nextId_++;
    if (!routine.valid()) {
        state->done = true;
        return RoutineHandle(state);
    }
    if (!host || !host->object().activeInHierarchy()) {
        // An inactive host cannot start a routine.
        Console::error("a routine cannot start on an inactive object");
        state->done = true;
        return RoutineHandle(state);
    }
    records_.push_back({routine.release(), Ref<Component>(host), state});
    std::size_t index = records_.size() - 1;
    // The first step runs inside start(), so the returned handle may already be done.
    resume(records_[index]);
    return RoutineHandle(state);
}

void RoutineScheduler::stop(const RoutineHandle& routine) {
    if (!routine.state()) return;
    for (auto& r : records_)
        if (r.state == routine.state()) {
            // A routine may stop itself, so it is only marked here; destroying it mid-step would
            // free the frame it is running in.
            r.stopped = true;
            r.state->done = true;
        }
    if (depth_ == 0) compact();
}

void RoutineScheduler::stopAll(const Component* host) {
    bool any = false;
    for (auto& r : records_)
        if (!r.stopped && r.host.get() == host) {
            r.stopped = true;
            r.state->done = true;
            any = true;
        }
    if (any && depth_ == 0) compact();
}

void RoutineScheduler::invoke(Component* host, std::function<void()> action, float delay) {
    invocations_.push_back({Ref<Component>(host), std::move(action), world_.clock().time() + double(delay)});
}

void RoutineScheduler::cancelInvokes(const Component* host) {
    for (auto& i : invocations_)
        if (i.host.get() == host) i.cancelled = true;
}

bool RoutineScheduler::ready(const Record& r, bool fixedPass) const {
    const Clock& c = world_.clock();
    switch (r.handle.promise().wait.kind) {
    case WaitKind::None:
        return !fixedPass;
    case WaitKind::Frame:
        // A wait made in frame 10 is ready from frame 11, however often the pass runs during frame
        // 10.
        return !fixedPass && c.frameCount() > r.handle.promise().wait.frame;
    case WaitKind::GameTime:
        return !fixedPass && c.time() + kTimeSlack >= r.handle.promise().wait.until;
    case WaitKind::RealTime:
        return !fixedPass && c.realtimeSinceStartup() + kTimeSlack >= r.handle.promise().wait.until;
    case WaitKind::FixedStep:
        return fixedPass;
    case WaitKind::Routine: {
        auto& child = r.handle.promise().wait.child;
        // A stopped child counts as done too, so its parent does not wait forever.
        return !fixedPass && (!child || child->done);
    }
    }
    return false;
}

void RoutineScheduler::resume(Record& record) {
    // `record` may move while the routine runs (it can start others), so keep the state.
    auto state = record.state;
    Routine::Handle h = record.handle;
    Component* previousHost = currentHost_;
    currentHost_ = record.host.get();
    // Keeps compact() from destroying this frame if the step stops its own routine.
    record.running = true;
    h.promise().wait = {};
    ++depth_;
    h.resume();
    --depth_;
    currentHost_ = previousHost;
    for (auto& r : records_)
        if (r.state == state) {
            r.running = false;
            if (h.done()) finish(r);
            break;
        }
    if (depth_ == 0) compact();
}

void RoutineScheduler::finish(Record& r) {
    r.stopped = true;
    r.state->done = true;
}

void RoutineScheduler::compact() {
    auto dead = [](Record& r) {
        if (!r.stopped || r.running) return false;
        if (r.handle) r.handle.destroy();
        r.handle = {};
        return true;
    };
    records_.erase(std::remove_if(records_.begin(), records_.end(), dead), records_.end());
}

void RoutineScheduler::resumeReady(bool fixedPass) {
    // Routines started during the pass wait for the next one.
    std::size_t n = records_.size();
    for (std::size_t i = 0; i < n && i < records_.size(); ++i) {
        Record& r = records_[i];
        if (r.stopped || r.running) continue;
        Component* host = r.host.get();
        if (!host || !host->object().activeInHierarchy()) {
            // Losing its active host ends a routine for good; activating the object again does not
            // bring it back.
            finish(r);
            continue;
        }
        if (!ready(r, fixedPass)) continue;
        // Holds depth_ above zero when resume() drops its own level, so resume() skips compact()
        // and the indices of this loop stay valid.
        ++depth_;
        resume(r);
        --depth_;
    }
    compact();
}

void RoutineScheduler::runFramePass() {
    resumeReady(false);

    // Delayed invokes due by now, in the order they were made.
    double now = world_.clock().time();
    // Invokes added by an action wait for the next pass, even with no delay.
    std::size_t m = invocations_.size();
    for (std::size_t i = 0; i < m; ++i) {
        if (invocations_[i].cancelled) continue;
        if (now + kTimeSlack < invocations_[i].due) continue;
        invocations_[i].cancelled = true;
        // Only a destroyed or unset host drops the call; an inactive one does not.
        if (!invocations_[i].host) continue;
        // Moved out first, because an append may reallocate the vector and free the function while
        // it runs.
        auto action = std::move(invocations_[i].action);
        action(); // may append to invocations_
    }
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                      [](const Invocation& i) { return i.cancelled; }),
                       invocations_.end());
}

void RoutineScheduler::runFixedStepPass() {
    resumeReady(true);
}

std::size_t RoutineScheduler::activeCount() const {
    // Marked records can stay in the list until compact() runs, so its size alone could count too
    // many.
    return std::size_t(
        std::count_if(records_.begin(), records_.end(), [](const Record& r) { return !r.stopped; }));
}

} // namespace platform
