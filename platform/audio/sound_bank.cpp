/*
 * Builds the game's table of sounds from code. Each clip function starts with an empty clip,
 * layers tones and noise into it through the synth, and normalizes it last, so the final level
 * does not depend on how many layers were added. makeGameSounds then pairs each clip with a name,
 * category, gain and limits. The clip functions share no state, so one can be changed without
 * altering the others, except that arpeggio serves several sounds.
 */
#include "platform/audio/sound_bank.h"

#include <array>
#include <cmath>

#include "platform/audio/synth.h"

namespace platform {

namespace {

using synth::Envelope;
using synth::Noise;
using synth::Tone;
using synth::Wave;

// A note of the equal-tempered scale, A4 = 440 Hz.
float note(int semitonesFromA4) {
    // Twelve semitones double the frequency: C5 is 3, so 440 * 2^(3/12) is about 523 Hz, and A4 -
    // 12 gives 220 Hz.
    return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}
// Counted in semitones from A4, so adding 12 raises a note by an octave.
constexpr int C4 = -9, D4 = -7, E4 = -5, F4 = -4, G4 = -2, A4 = 0, B4 = 2, C5 = 3, D5 = 5, E5 = 7, F5 = 8,
              G5 = 10, C6 = 15;

SoundClip chop() {
    SoundClip c;
    synth::add(c, Noise{0, 0.12f, 0.9f, 3500, 300, Envelope{0.001f, 0.02f, 30}}, 11);
    synth::add(c, Tone{Wave::Sine, 0, 0.14f, 170, 70, 0.8f, 0, 0, Envelope{0.001f, 0.03f, 25}});
    synth::normalize(c, 0.7f);
    return c;
}

SoundClip treeFall() {
    SoundClip c;
    // A creak that slows, then the crash of the trunk and the leaves.
    synth::add(c, Tone{Wave::Saw, 0, 0.55f, 260, 90, 0.25f, 11, 0.08f, Envelope{0.05f, 0.1f, 1.5f}});
    // Both crash layers begin at 0.5, before the creak ends at 0.55, so no gap is heard between
    // them.
    synth::add(c, Noise{0.5f, 0.7f, 0.9f, 1200, 60, Envelope{0.005f, 0.2f, 5}}, 23);
    synth::add(c, Tone{Wave::Sine, 0.5f, 0.4f, 90, 45, 0.8f, 0, 0, Envelope{0.003f, 0.1f, 8}});
    synth::normalize(c, 0.7f);
    return c;
}

SoundClip gatherFood() {
    SoundClip c;
    synth::add(c, Noise{0, 0.1f, 0.6f, 6000, 1500, Envelope{0.003f, 0.03f, 20}}, 37);
    synth::add(c, Tone{Wave::Sine, 0.02f, 0.12f, 620, 760, 0.5f, 0, 0, Envelope{0.003f, 0.04f, 18}});
    synth::normalize(c, 0.6f);
    return c;
}

SoundClip sheep() {
    SoundClip c;
    synth::add(c, Tone{Wave::Saw, 0, 0.55f, 330, 300, 0.5f, 7, 0.05f, Envelope{0.04f, 0.15f, 2}});
    // An octave above the first tone, 660 and 600 being twice 330 and 300. The remaining timing
    // and wobble values match too; change the pair together or the two drift apart.
    synth::add(c, Tone{Wave::Sine, 0, 0.55f, 660, 600, 0.3f, 7, 0.05f, Envelope{0.04f, 0.15f, 2}});
    synth::normalize(c, 0.55f);
    return c;
}

SoundClip coin() {
    SoundClip c;
    // The second note starts at 0.07, just as the first ends. B4 + 12 is 14 semitones above A4,
    // about 988 Hz, and E5 + 12 is 19, about 1319 Hz.
    synth::add(c, Tone{Wave::Square, 0, 0.07f, note(B4 + 12), 0, 0.3f, 0, 0, Envelope{0.002f, 0.01f, 0}});
    synth::add(c, Tone{Wave::Square, 0.07f, 0.3f, note(E5 + 12), 0, 0.3f, 0, 0, Envelope{0.002f, 0.1f, 9}});
    synth::normalize(c, 0.45f);
    return c;
}

SoundClip payWood() {
    SoundClip c;
    // Two knocks 0.09 seconds apart, each a short tone with a shorter noise on its front edge.
    for (float at : {0.0f, 0.09f}) {
        synth::add(c, Tone{Wave::Triangle, at, 0.08f, 240, 200, 0.7f, 0, 0, Envelope{0.001f, 0.02f, 35}});
        synth::add(c, Noise{at, 0.03f, 0.4f, 2500, 400, Envelope{0.001f, 0.01f, 60}}, 41);
    }
    synth::normalize(c, 0.6f);
    return c;
}

// Starts the notes `step` seconds apart. Each but the last lasts 1.6 steps, so it rings on into
// the next, while the last is held for `last` seconds. Four notes with a step of 0.09 and a last
// of 0.5 start at 0, 0.09, 0.18 and 0.27 and end at 0.77.
SoundClip arpeggio(const std::vector<int>& notes, float step, float last, Wave wave, float peak) {
    SoundClip c;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const bool final = i + 1 == notes.size();
        const float length = final ? last : step * 1.6f;
        synth::add(c, Tone{wave, float(i) * step, length, note(notes[i]), 0, 0.4f, final ? 5.0f : 0.0f,
                           0.006f, Envelope{0.01f, 0.08f, final ? 1.5f : 4.0f}});
    }
    synth::normalize(c, peak);
    return c;
}

SoundClip troopFollow() {
    SoundClip c;
    synth::add(c, Tone{Wave::Sine, 0, 0.18f, 800, 1250, 0.5f, 0, 0, Envelope{0.01f, 0.05f, 4}});
    synth::normalize(c, 0.45f);
    return c;
}

SoundClip battleHit() {
    SoundClip c;
    synth::add(c, Noise{0, 0.1f, 0.9f, 5000, 800, Envelope{0.001f, 0.02f, 35}}, 53);
    synth::add(c, Tone{Wave::Square, 0, 0.08f, 140, 90, 0.4f, 0, 0, Envelope{0.001f, 0.02f, 30}});
    synth::normalize(c, 0.6f);
    return c;
}

SoundClip unitFall() {
    SoundClip c;
    synth::add(c, Tone{Wave::Triangle, 0, 0.35f, 420, 110, 0.5f, 0, 0, Envelope{0.005f, 0.08f, 4}});
    // The thud at 0.3 comes in just before the falling tone ends at 0.35.
    synth::add(c, Noise{0.3f, 0.12f, 0.5f, 900, 50, Envelope{0.002f, 0.04f, 25}}, 61);
    synth::normalize(c, 0.55f);
    return c;
}

SoundClip towerBreak() {
    SoundClip c;
    // Stones: short low bursts one after another over a rumble.
    synth::add(c, Noise{0, 0.8f, 0.6f, 700, 40, Envelope{0.01f, 0.25f, 3}}, 71);
    const std::array<float, 6> at{0, 0.08f, 0.19f, 0.27f, 0.41f, 0.55f};
    // The bursts are unevenly spaced, which keeps them from sounding like a steady beat. The last
    // ends at 0.55 + 0.07 = 0.62, inside the 0.8 second rumble.
    for (std::size_t i = 0; i < at.size(); ++i)
        synth::add(c, Noise{at[i], 0.07f, 0.8f, 2000, 150, Envelope{0.001f, 0.02f, 40}},
                   std::uint32_t(73 + i));
    synth::normalize(c, 0.7f);
    return c;
}

SoundClip plotBought() {
    SoundClip c;
    for (auto [at, n] : {std::pair{0.0f, C6}, std::pair{0.12f, G5 + 12}}) {
        synth::add(c, Tone{Wave::Sine, at, 0.6f, note(n), 0, 0.4f, 0, 0, Envelope{0.002f, 0.1f, 5}});
        // A quieter, shorter partial at 2.76 times the note. Not being a whole multiple, it rings
        // like struck metal instead of blending into the note.
        synth::add(c,
                   Tone{Wave::Sine, at, 0.3f, note(n) * 2.76f, 0, 0.1f, 0, 0, Envelope{0.002f, 0.05f, 12}});
    }
    synth::normalize(c, 0.5f);
    return c;
}

SoundClip buttonTap() {
    SoundClip c;
    synth::add(c, Tone{Wave::Sine, 0, 0.035f, 1400, 1000, 0.5f, 0, 0, Envelope{0.001f, 0.01f, 40}});
    synth::normalize(c, 0.4f);
    return c;
}

SoundClip buttonDisabled() {
    SoundClip c;
    synth::add(c, Tone{Wave::Square, 0, 0.14f, 170, 150, 0.25f, 0, 0, Envelope{0.003f, 0.03f, 6}});
    synth::normalize(c, 0.3f);
    return c;
}

SoundClip adClose() {
    SoundClip c;
    synth::add(c, Noise{0, 0.28f, 0.7f, 3000, 500, Envelope{0.08f, 0.12f, 3}}, 89);
    synth::add(c, Tone{Wave::Sine, 0.05f, 0.2f, 500, 900, 0.2f, 0, 0, Envelope{0.05f, 0.08f, 2}});
    synth::normalize(c, 0.35f);
    return c;
}

// Sixteen seconds of soft chords (C, A minor, F, G) with a slow tune over
// them, made to loop without a seam: every note ends inside the loop.
SoundClip music() {
    SoundClip c;
    const float bar = 4.0f;
    const std::array<std::array<int, 3>, 4> chords{
        {{C4, E4, G4}, {A4 - 12, C4, E4}, {F4 - 12, A4 - 12, C4}, {G4 - 12, B4 - 12, D4}}};
    // Each chord fills one bar, so the fourth starts at 12 and ends at 16, exactly where the loop
    // does.
    for (std::size_t b = 0; b < chords.size(); ++b)
        for (int n : chords[b])
            synth::add(c, Tone{Wave::Triangle, float(b) * bar, bar, note(n), 0, 0.12f, 0.3f, 0.002f,
                               Envelope{0.8f, 1.0f, 0.25f}});
    const std::array<int, 16> tune{E5, G5, C5, E5, C5, E5, A4, C5, A4, C5, F5, A4, D5, B4, G5, B4};
    // One note a second, four to a chord. The last starts at 15 and ends at 15.9, before the loop
    // point.
    for (std::size_t i = 0; i < tune.size(); ++i)
        synth::add(
            c, Tone{Wave::Sine, float(i), 0.9f, note(tune[i]), 0, 0.1f, 4, 0.004f, Envelope{0.03f, 0.3f, 2}});
    // Fixes the length at 4 * 4 * 48000 = 768000 samples, padding with silence or cutting as
    // needed, so the loop comes round on the beat.
    c.samples.resize(std::size_t(4 * bar * float(kAudioSampleRate)), 0.0f);
    synth::normalize(c, 0.35f);
    return c;
}

} // namespace

// The names are matched exactly against the cues the game sends; a cue without an entry here gives
// only a console warning and no sound.
std::vector<SoundDefinition> makeGameSounds() {
    using C = SoundCategory;
    std::vector<SoundDefinition> s;
    // Adds a one-shot: loop is fixed at false, and a sound without a gap of its own gets 0.03
    // seconds.
    auto add = [&](const char* name, C category, SoundClip clip, float gain, int copies, float gap = 0.03f) {
        s.push_back({name, category, std::move(clip), gain, copies, false, gap});
    };
    add("chop", C::Effects, chop(), 0.8f, 3);
    add("tree_fall", C::Effects, treeFall(), 0.9f, 2);
    add("gather_food", C::Effects, gatherFood(), 0.7f, 3);
    add("sheep", C::Effects, sheep(), 0.7f, 2);
    add("coin", C::Effects, coin(), 0.7f, 3, 0.06f);
    add("pay_wood", C::Effects, payWood(), 0.7f, 2, 0.22f);
    add("building_done", C::Effects, arpeggio({C5, E5, G5, C6}, 0.09f, 0.5f, Wave::Triangle, 0.6f), 0.8f, 1);
    add("troop_bought", C::Effects, arpeggio({G4, C5}, 0.08f, 0.25f, Wave::Square, 0.4f), 0.7f, 2);
    add("troop_follow", C::Effects, troopFollow(), 0.6f, 2);
    add("battle_hit", C::Effects, battleHit(), 0.7f, 3);
    add("unit_fall", C::Effects, unitFall(), 0.7f, 2);
    add("tower_break", C::Effects, towerBreak(), 0.8f, 2, 0.15f);
    add("plot_bought", C::Effects, plotBought(), 0.8f, 1);
    add("victory", C::Effects, arpeggio({C5, E5, G5, C6, G5, C6}, 0.16f, 1.0f, Wave::Saw, 0.6f), 0.8f, 1);
    // E4 - 1 is E flat, which gives the falling phrase its minor colour.
    add("defeat", C::Effects, arpeggio({G4, F4, E4 - 1, C4}, 0.25f, 0.9f, Wave::Triangle, 0.6f), 0.8f, 1);
    add("fanfare", C::Effects, arpeggio({G4, C5, E5, G5}, 0.12f, 0.7f, Wave::Saw, 0.6f), 0.8f, 1);
    // Interface sounds are held only while the application is in the background, so these are
    // still heard when the game is paused.
    add("button_tap", C::Interface, buttonTap(), 0.6f, 2);
    add("button_disabled", C::Interface, buttonDisabled(), 0.6f, 1);
    add("ad_close", C::Interface, adClose(), 0.6f, 1);
    // Pushed directly because add makes only one-shots. The gap stays 0, since play already
    // refuses a loop that is running. The clip's peak of 0.35 times this gain of 0.5 puts the
    // music at 0.175 before the category and master volumes.
    s.push_back({"music", C::Music, music(), 0.5f, 1, true});
    return s;
}

} // namespace platform
