#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::synth {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// The envelope's level sample by sample; the decay is one multiplication a
// sample instead of an exponential.
class EnvelopeRun {
public:
    EnvelopeRun(const Envelope& e, std::size_t count)
        : attack_(std::size_t(e.attack * float(kAudioSampleRate))),
          release_(std::size_t(e.release * float(kAudioSampleRate))), count_(count),
          decayStep_(e.decayRate > 0 ? std::exp(-double(e.decayRate) / kAudioSampleRate) : 1.0) {}

    float next() {
        float level = i_ < attack_ ? float(i_) / float(attack_) : float(decay_);
        if (i_ >= attack_) decay_ *= decayStep_;
        const std::size_t left = count_ - i_;
        if (left < release_) level *= float(left) / float(release_);
        ++i_;
        return level;
    }

private:
    std::size_t attack_, release_, count_, i_ = 0;
    double decayStep_, decay_ = 1;
};

// The step a jump of the wave leaves, smoothed over the sample before and
// after it, so the square and the saw do not fold their harmonics back down
// as a whistle (`phase` in 0..1 from the jump, `step` the phase per sample).
float smoothedJump(float phase, float step) {
    if (phase < step) {
        const float t = phase / step;
        return 2 * t - t * t - 1;
    }
    if (phase > 1 - step) {
        const float t = (phase - 1) / step;
        return t * t + 2 * t + 1;
    }
    return 0;
}

float waveAt(Wave wave, float phase, float step) { // phase in 0..1
    switch (wave) {
    case Wave::Sine:
        return std::sin(kTwoPi * phase);
    case Wave::Triangle:
        return 4 * std::abs(phase - 0.5f) - 1;
    case Wave::Square: {
        const float half = phase + 0.5f;
        return (phase < 0.5f ? 1.0f : -1.0f) + smoothedJump(phase, step) -
               smoothedJump(half - std::floor(half), step);
    }
    case Wave::Saw:
        return 2 * phase - 1 - smoothedJump(phase, step);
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
    // Sweeps are exponential, so they sound even across octaves: the
    // frequency is multiplied by the same step every sample.
    const double sweepStep = count > 1 ? std::pow(double(end) / tone.frequency, 1.0 / double(count)) : 1.0;
    double sweptHz = tone.frequency;
    EnvelopeRun envelope(tone.envelope, count);
    float phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = float(i) / rate;
        float hz = float(sweptHz);
        if (tone.vibratoHz > 0) hz *= 1 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
        const float step = hz / rate;
        clip.samples[first + i] +=
            tone.gain * envelope.next() * waveAt(tone.wave, phase, std::min(step, 0.5f));
        phase += step;
        phase -= std::floor(phase);
        sweptHz *= sweepStep;
    }
}

void add(SoundClip& clip, const Noise& noise, std::uint32_t seed) {
    auto [first, count] = span(clip, noise.start, noise.seconds);
    const float low = onePole(noise.lowpassHz);
    const float high = noise.highpassHz > 0 ? onePole(noise.highpassHz) : 0;
    std::uint32_t state = seed ? seed : 1;
    float lowpassed = 0, slow = 0;
    EnvelopeRun envelope(noise.envelope, count);
    for (std::size_t i = 0; i < count; ++i) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5; // xorshift32
        const float white = float(state) / float(UINT32_MAX) * 2 - 1;
        lowpassed += low * (white - lowpassed);
        float v = lowpassed;
        if (high > 0) {
            slow += high * (v - slow);
            v -= slow;
        }
        clip.samples[first + i] += noise.gain * envelope.next() * v;
    }
}

void normalize(SoundClip& clip, float peak) {
    float loudest = 0;
    for (float s : clip.samples) loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0) return;
    for (float& s : clip.samples) s *= peak / loudest;
}

} // namespace platform::synth
