#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::synth {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

float envelopeAt(const Envelope& e, float t, float length) {
    float level = e.attack > 0 && t < e.attack ? t / e.attack : 1.0f;
    if (t >= e.attack && e.decayRate > 0) level *= std::exp(-e.decayRate * (t - e.attack));
    float left = length - t;
    if (e.release > 0 && left < e.release) level *= std::max(0.0f, left / e.release);
    return level;
}

float waveAt(Wave wave, float phase) { // phase in 0..1
    switch (wave) {
    case Wave::Sine:
        return std::sin(kTwoPi * phase);
    case Wave::Triangle:
        return 4 * std::abs(phase - 0.5f) - 1;
    case Wave::Square:
        return phase < 0.5f ? 1.0f : -1.0f;
    case Wave::Saw:
        return 2 * phase - 1;
    }
    return 0;
}

// Where a note lands in the clip, growing it to hold the note.
std::pair<std::size_t, std::size_t> span(SoundClip& clip, float start, float seconds) {
    auto first = std::size_t(std::max(0.0f, start) * float(kAudioSampleRate));
    auto count = std::size_t(std::max(0.0f, seconds) * float(kAudioSampleRate));
    if (clip.samples.size() < first + count) clip.samples.resize(first + count, 0.0f);
    return {first, count};
}

// Coefficient of a one-pole filter with this corner frequency.
float onePole(float hz) {
    return 1 - std::exp(-kTwoPi * hz / float(kAudioSampleRate));
}

} // namespace

void add(SoundClip& clip, const Tone& tone) {
    auto [first, count] = span(clip, tone.start, tone.seconds);
    const float rate = float(kAudioSampleRate);
    const float end = tone.endFrequency > 0 ? tone.endFrequency : tone.frequency;
    float phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = float(i) / rate;
        const float along = t / tone.seconds;
        // Sweeps are exponential, so they sound even across octaves.
        float hz = tone.frequency * std::pow(end / tone.frequency, along);
        if (tone.vibratoHz > 0) hz *= 1 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
        clip.samples[first + i] +=
            tone.gain * envelopeAt(tone.envelope, t, tone.seconds) * waveAt(tone.wave, phase);
        phase += hz / rate;
        phase -= std::floor(phase);
    }
}

void add(SoundClip& clip, const Noise& noise, std::uint32_t seed) {
    auto [first, count] = span(clip, noise.start, noise.seconds);
    const float low = onePole(noise.lowpassHz);
    const float high = noise.highpassHz > 0 ? onePole(noise.highpassHz) : 0;
    std::uint32_t state = seed ? seed : 1;
    float lowpassed = 0, slow = 0;
    for (std::size_t i = 0; i < count; ++i) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5; // xorshift32
        const float white = float(state) / float(UINT32_MAX) * 2 - 1;
        lowpassed += low * (white - lowpassed);
        float v = lowpassed;
        if (high > 0) {
            slow += high * (v - slow);
            v -= slow;
        }
        const float t = float(i) / float(kAudioSampleRate);
        clip.samples[first + i] += noise.gain * envelopeAt(noise.envelope, t, noise.seconds) * v;
    }
}

void normalize(SoundClip& clip, float peak) {
    float loudest = 0;
    for (float s : clip.samples) loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0) return;
    for (float& s : clip.samples) s *= peak / loudest;
}

} // namespace platform::synth
