// Tearing a scene down: every object destroyed at the end of one frame, and
// the World itself freed. Each object carries a behaviour; a quarter of them
// are roots, each with three children. The cost should grow linearly.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/world.h"

using namespace platform;

namespace {

class Marker : public Behaviour {};

void build(World& world, int objects) {
    for (int i = 0; i < objects / 4; ++i) {
        Object* root = world.createObject("Root");
        root->addComponent<Marker>();
        for (int c = 0; c < 3; ++c) world.createObject("Child", &root->transform())->addComponent<Marker>();
    }
    world.runFrame(1.0f / 60);
}

// Every root destroyed in scene order, removed at the end of the frame.
void BM_DestroyAllAtEndOfFrame(benchmark::State& state) {
    std::unique_ptr<World> world;
    for (auto _ : state) {
        state.PauseTiming();
        world.reset();
        world = std::make_unique<World>();
        build(*world, int(state.range(0)));
        std::vector<Object*> roots = world->roots();
        state.ResumeTiming();
        for (Object* r : roots) world->destroy(r);
        world->runFrame(1.0f / 60);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DestroyAllAtEndOfFrame)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

// The World freed with its scene in it.
void BM_WorldShutdown(benchmark::State& state) {
    std::unique_ptr<World> world;
    for (auto _ : state) {
        state.PauseTiming();
        world = std::make_unique<World>();
        build(*world, int(state.range(0)));
        state.ResumeTiming();
        world.reset();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WorldShutdown)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

} // namespace
