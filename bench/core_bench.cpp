// Frame-update dispatch and reference liveness.
#include <benchmark/benchmark.h>

#include "platform/core/world.h"

using namespace platform;

namespace {
class Ticker : public Behaviour {
public:
    int ticks = 0;
    void update() override { ++ticks; }
};
} // namespace

// Cost of one frame with 10 000 updating behaviours; the per-call figure is
// the "ns per update" counter.
static void BM_FrameUpdates(benchmark::State& state) {
    World world;
    for (int i = 0; i < 10000; ++i) world.createObject("T")->addComponent<Ticker>();
    world.runFrame(1.0f / 60);
    for (auto _ : state) world.runFrame(1.0f / 60);
    state.counters["ns per update"] =
        benchmark::Counter(double(state.iterations()) * 10000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameUpdates)->Unit(benchmark::kMicrosecond);

static void BM_RefLiveness(benchmark::State& state) {
    World world;
    std::vector<Ref<Ticker>> refs;
    for (int i = 0; i < 1000; ++i) refs.push_back(Ref<Ticker>(world.createObject("T")->addComponent<Ticker>()));
    world.destroyImmediate(&refs[500]->object());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(refs[i % 1000].alive());
        ++i;
    }
}
BENCHMARK(BM_RefLiveness);
