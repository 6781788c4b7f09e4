// The sound's costs: making every sound at start-up (goal 100 ms or less, it
// delays the first frame) and mixing one frame of a busy scene into the
// loopback device (goal 200 us or less, a share of a 16 ms frame).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_bank.h"

using namespace platform;

namespace {

void BM_MakeGameSounds(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(makeGameSounds());
}
BENCHMARK(BM_MakeGameSounds)->Unit(benchmark::kMillisecond);

// The music, and a new chop, hit and coin placed round the listener every
// frame: every copy the caps allow plays.
void BM_MixABusyFrame(benchmark::State& state) {
    std::string error;
    auto device = AudioDevice::openLoopback(error);
    if (!device) std::abort();
    Mixer mixer(*device, makeGameSounds());
    setListenerPose(*device, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    mixer.play("music");
    std::vector<float> frame(std::size_t(kAudioSampleRate / 60) * 2);
    int n = 0;
    for (auto _ : state) {
        const float x = float(n++ % 7) - 3;
        for (const char* cue : {"chop", "battle_hit", "coin"}) mixer.play(cue, Vec3{x, 0, 4});
        device->render(frame.data(), int(frame.size() / 2));
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_MixABusyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
