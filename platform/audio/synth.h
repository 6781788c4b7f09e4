#pragma once
// Small building blocks for sounds made in code: oscillators with an
// attack-decay envelope, filtered noise, pitch sweeps, written into a clip at
// a start time. Noise comes from the clip's own seeded generator, so making a
// sound never touches the game's random sequence and is the same every run.
#include <cstdint>

#include "platform/audio/sound_clip.h"

namespace platform::synth {

enum class Wave { Sine, Triangle, Square, Saw };

// Linear attack, then exponential decay to silence by the note's end.
struct Envelope {
    float attack = 0.005f;  // seconds
    float release = 0.05f;  // seconds of fade at the end
    float decayRate = 6.0f; // exponential decay per second after the attack (0: hold)
};

struct Tone {
    Wave wave = Wave::Sine;
    float start = 0; // seconds into the clip
    float seconds = 0.1f;
    float frequency = 440;  // Hz at the start
    float endFrequency = 0; // Hz at the end (0: no sweep)
    float gain = 0.5f;
    float vibratoHz = 0, vibratoDepth = 0; // depth as a fraction of the frequency
    Envelope envelope;
};

struct Noise {
    float start = 0;
    float seconds = 0.1f;
    float gain = 0.5f;
    float lowpassHz = 4000; // one-pole low pass over white noise
    float highpassHz = 0;   // one-pole high pass after it (0: none)
    Envelope envelope;
};

// Adds into `clip`, growing it as needed.
void add(SoundClip& clip, const Tone& tone);
void add(SoundClip& clip, const Noise& noise, std::uint32_t seed);

// Scales the clip so its loudest sample is `peak`.
void normalize(SoundClip& clip, float peak);

} // namespace platform::synth
