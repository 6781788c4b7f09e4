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

// Cost of one frame with 10 000 behaviours. A frame of 0.02 s holds exactly
// one fixed step, so each behaviour gets three calls (fixed, frame and late
// update): "ns per call" divides by 30 000, "ns per behaviour" by 10 000.
static void BM_FrameUpdates(benchmark::State& state) {
    World world;
    for (int i = 0; i < 10000; ++i) world.createObject("T")->addComponent<Ticker>();
    world.runFrame(0.02f);
    for (auto _ : state) world.runFrame(0.02f);
    auto perCall = [&](double calls) {
        return benchmark::Counter(double(state.iterations()) * calls,
                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    };
    state.counters["ns per call"] = perCall(30000);
    state.counters["ns per behaviour"] = perCall(10000);
}
BENCHMARK(BM_FrameUpdates)->Unit(benchmark::kMicrosecond);

static void BM_RefLiveness(benchmark::State& state) {
    World world;
    std::vector<Ref<Ticker>> refs;
    for (int i = 0; i < 1000; ++i)
        refs.push_back(Ref<Ticker>(world.createObject("T")->addComponent<Ticker>()));
    world.destroyImmediate(&refs[500]->object());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(refs[i % 1000].alive());
        ++i;
    }
}
BENCHMARK(BM_RefLiveness);
