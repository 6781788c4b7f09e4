// Cost of one animation frame: 200 animators, each in a looping work state
// with two state behaviours, with transitions to check every frame.
// Goal: at most 100 microseconds a frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/core/world.h"

using namespace platform;

namespace {

// Counts passes of a mark inside each loop (resource gains at a swing's strike).
struct StrikeMark : StateMachineBehaviour {
    float last = 0;
    int strikes = 0;
    void onStateEnter(Animator&, const AnimatorStateInfo& info) override { last = info.normalizedTime; }
    void onStateUpdate(Animator&, const AnimatorStateInfo& info) override {
        float mark = 3.0f / 7.0f;
        strikes += int(std::floor(info.normalizedTime - mark) - std::floor(last - mark));
        last = info.normalizedTime;
    }
};

// Feeds a parameter back every frame, as a work-speed behaviour would.
struct Pace : StateMachineBehaviour {
    void onStateUpdate(Animator& a, const AnimatorStateInfo& info) override {
        a.setFloat("WorkSpeed", 1.0f + 0.1f * (info.normalizedTime - std::floor(info.normalizedTime)));
    }
};

std::shared_ptr<AnimatorController> controller() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "bench";
    c->addParameter("Work", AnimatorParameterType::Bool)
        .addParameter("Dead", AnimatorParameterType::Bool)
        .addParameter("Hit", AnimatorParameterType::Trigger)
        .addParameter("WorkSpeed", AnimatorParameterType::Float);
    AnimatorState idle;
    idle.name = "Idle";
    idle.loop = true;
    AnimatorState work;
    work.name = "Work";
    work.length = 0.7f;
    work.loop = true;
    work.speedParameter = "WorkSpeed";
    work.behaviours = {"StrikeMark", "Pace"};
    AnimatorState die;
    die.name = "Die";
    c->addState(idle).addState(work).addState(die);
    c->addTransition("*", "Die", {{"Dead"}})
        .addTransition("Idle", "Work", {{"Work"}})
        .addTransition("Work", "Idle", {{"Work", ConditionMode::IfNot}})
        .addTransition("Work", "Idle", {{"Hit"}}, 1.0f)
        .setEntry("Idle");
    return c;
}

void AnimatorsWithTwoBehavioursEach(benchmark::State& state) {
    StateBehaviourRegistry::add<StrikeMark>("StrikeMark");
    StateBehaviourRegistry::add<Pace>("Pace");
    World world;
    auto c = controller();
    const int count = int(state.range(0));
    Animator* a = nullptr;
    for (int i = 0; i < count; ++i) {
        a = world.createObject("Worker")->addComponent<Animator>();
        a->setController(c);
        a->setFloat("WorkSpeed", 1);
        a->setBool("Work", true);
    }
    AnimationSystem& system = world.system<AnimationSystem>();
    system.animate(1.0f / 30); // everyone enters, then moves to Work
    if (a->currentStateName() != "Work" || a->getBehaviours<StateMachineBehaviour>().size() != 2) {
        state.SkipWithError("animators are not working with two behaviours");
        return;
    }
    for (auto _ : state) system.animate(1.0f / 30);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AnimatorsWithTwoBehavioursEach)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
