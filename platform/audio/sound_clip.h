#pragma once
// A sound as mono samples at the mixer's rate, values in -1..1.
#include <vector>

namespace platform {

// Every clip, the loopback device and the written WAV run at this rate.
inline constexpr int kAudioSampleRate = 48000;

struct SoundClip {
    std::vector<float> samples;
    float seconds() const { return float(samples.size()) / float(kAudioSampleRate); }
};

} // namespace platform
