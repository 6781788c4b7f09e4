#pragma once
// Routines: C++20 coroutines hosted by a component, resumed by the World.
//
//     Routine Blink() {
//         co_await waitSeconds(0.25f);   // game time
//         co_await nextFrame();
//         co_await waitRealSeconds(1);   // real time, unaffected by time scale
//         co_await waitFixedStep();
//         co_await Other();              // a nested routine on the same host
//     }
//     startRoutine(Blink());
//
// A routine ends when it returns, when it is stopped, when its host is
// destroyed, or when the host's object is deactivated.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/ref.h"

namespace platform {

class Component;
class World;

enum class WaitKind { None, Frame, GameTime, RealTime, FixedStep, Routine };

struct RoutineState {
    std::uint64_t id = 0;
    bool done = false;
};

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;                    // GameTime / RealTime
    std::uint64_t frame = 0;             // Frame: resume on a later frame than this
    std::shared_ptr<RoutineState> child; // Routine
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine* pendingChild = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // co_await on another Routine runs it as a nested routine of the same host.
        auto await_transform(Routine&& child);
        template <class A> A&& await_transform(A&& a) { return std::forward<A>(a); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    bool valid() const { return bool(h_); }

private:
    Handle h_;
};

// What startRoutine returns: lets the caller stop the routine or wait for it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool done() const { return !state_ || state_->done; }
    std::uint64_t id() const { return state_ ? state_->id : 0; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

    // Awaiting a handle waits until that routine ends.
    bool await_ready() const noexcept { return done(); }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = {WaitKind::Routine, 0, 0, state_}; }
    void await_resume() const noexcept {}

private:
    std::shared_ptr<RoutineState> state_;
};

struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};

// Waits until the next frame's routine pass.
WaitAwaiter nextFrame();
// Waits `seconds` of game time (scaled; frozen while the time scale is 0).
WaitAwaiter waitSeconds(float seconds);
// Waits `seconds` of real time since start-up.
WaitAwaiter waitRealSeconds(float seconds);
// Waits until the end of the next fixed step.
WaitAwaiter waitFixedStep();

struct NestedRoutineAwaiter {
    Routine child;
    std::shared_ptr<RoutineState> state;
    bool await_ready() noexcept { return false; }
    bool await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline auto Routine::promise_type::await_transform(Routine&& child) {
    return NestedRoutineAwaiter{std::move(child), nullptr};
}

// Runs every routine of one World in the order they were started.
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();

    RoutineHandle start(Component* host, Routine routine);
    void stop(const RoutineHandle& routine);
    void stopAll(const Component* host);
    void invoke(Component* host, std::function<void()> action, float delay);
    void cancelInvokes(const Component* host);

    // Resumes routines whose wait is over (frame, game and real time, nested).
    void runFramePass();
    // Resumes routines waiting for a fixed step.
    void runFixedStepPass();
    std::size_t activeCount() const;
    // Ends every routine and invoke at once (World shutdown).
    void clear();

    // The routine being resumed right now (for nested starts).
    Component* currentHost() const { return currentHost_; }

private:
    struct Record {
        Routine::Handle handle;
        Ref<Component> host;
        std::shared_ptr<RoutineState> state;
        bool stopped = false;
        bool running = false;
    };
    struct Invocation {
        Ref<Component> host;
        std::function<void()> action;
        double due;
        bool cancelled = false;
    };
    bool ready(const Record& r, bool fixedPass) const;
    // One pass over the routines started before it: resumes those whose wait is over.
    void resumeReady(bool fixedPass);
    void resume(Record& r);
    void finish(Record& r);
    void compact();

    World& world_;
    std::vector<Record> records_;
    std::vector<Invocation> invocations_;
    std::uint64_t nextId_ = 1;
    Component* currentHost_ = nullptr;
    int depth_ = 0;
};

} // namespace platform
