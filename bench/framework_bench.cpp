// The framework's per-frame and per-write costs: the centralizer's passes
// with many registered actions, and a persisted value's assignment.
#include <benchmark/benchmark.h>

#include "framework/centralizer.h"
#include "framework/hard_data.h"
#include "platform/core/console.h"
#include "platform/core/world.h"
#include "platform/store/store.h"

using namespace KestroSDK;

namespace {
class Owner : public platform::Behaviour {};

// One frame with `range(0)` periodic actions due every frame.
void BM_CentralizerPeriodicPass(benchmark::State& state) {
    platform::World world;
    Owner* owner = world.createObject("Owner")->addComponent<Owner>();
    long runs = 0;
    for (long i = 0; i < state.range(0); ++i)
        Centralizer::Add_Update(
            owner, [&runs] { ++runs; }, 0, 1);
    world.runFrame(1.0f / 60);
    for (auto _ : state) world.runFrame(1.0f / 60);
    state.SetItemsProcessed(runs);
}
BENCHMARK(BM_CentralizerPeriodicPass)->Arg(10)->Arg(1000);

// Scheduling and running `range(0)` delayed actions, all due in the next frame.
void BM_CentralizerDelayedBurst(benchmark::State& state) {
    platform::World world;
    world.runFrame(1.0f / 60);
    for (auto _ : state) {
        for (long i = 0; i < state.range(0); ++i) Centralizer::Add_DelayedAct([] {}, 0, false);
        world.runFrame(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CentralizerDelayedBurst)->Arg(100);

// A boolean assignment on the in-memory store (the file store adds its commit).
void BM_HardDataAssign(benchmark::State& state) {
    platform::KeyValueStore::current().openInMemory();
    static HardData<bool> flag("BENCH_FLAG", false); // one key, however often the benchmark is run
    bool v = false;
    for (auto _ : state) {
        v = !v;
        flag.value(v);
    }
}
BENCHMARK(BM_HardDataAssign);
} // namespace
