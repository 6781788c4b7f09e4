// The audio interface against the loopback device: a sound starts, mixes
// with others, pans with its place, fades with distance, stops, and a crowd
// of one sound stays capped and under full scale.
#include "loopback.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_bank.h"
#include "platform/audio/synth.h"

using audio_test::render;
using audio_test::Stereo;
using platform::Mixer;
using platform::SoundCategory;
using platform::SoundDefinition;

namespace {

// A quarter second of a steady tone, and a second one an octave up.
platform::SoundClip tone(float hz) {
    platform::SoundClip clip;
    platform::synth::add(
        clip,
        platform::synth::Tone{platform::synth::Wave::Sine, 0, 0.25f, hz, 0, 0.5f, 0, 0, {0.001f, 0.001f, 0}});
    return clip;
}

std::vector<SoundDefinition> testSounds() {
    return {
        {"tone", SoundCategory::Effects, tone(500), 1, 3},
        {"high", SoundCategory::Interface, tone(1000), 1, 1},
        {"hum", SoundCategory::Music, tone(250), 1, 1, true},
    };
}

class MixerTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::AudioDevice> device = audio_test::openLoopback();
    std::unique_ptr<Mixer> mixer;

    void SetUp() override {
        ASSERT_TRUE(device);
        mixer = std::make_unique<Mixer>(*device, testSounds());
        platform::setListenerPose(*device, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    }
};

TEST_F(MixerTest, ASoundStartsPlaysItsLengthAndEnds) {
    EXPECT_TRUE(mixer->play("tone"));
    const Stereo heard = render(*device, 0.5f);
    // Heard from the first frame, in the middle, for its quarter second.
    EXPECT_GT(heard.rms(0, 0, 480), 0.05f);
    EXPECT_NEAR(heard.rms(0, 0, 12000), heard.rms(1, 0, 12000), 1e-4f);
    EXPECT_GT(heard.rms(0, 0, 11000), 0.1f);
    EXPECT_EQ(heard.rms(0, 12500), 0.0f);
    EXPECT_EQ(mixer->copiesPlaying("tone"), 0);

    EXPECT_FALSE(mixer->play("no such sound"));
}

TEST_F(MixerTest, StopCutsASoundShort) {
    mixer->play("tone");
    EXPECT_GT(render(*device, 0.05f).rms(0), 0.1f);
    mixer->stop("tone");
    EXPECT_EQ(render(*device, 0.1f).peak(), 0.0f);
    EXPECT_EQ(mixer->copiesPlaying("tone"), 0);
}

TEST_F(MixerTest, TwoSoundsAtOnceAddUp) {
    mixer->play("tone");
    const Stereo low = render(*device, 0.2f);
    mixer->stop("tone");
    mixer->play("high");
    const Stereo high = render(*device, 0.2f);
    mixer->stop("high");
    mixer->play("tone");
    mixer->play("high");
    const Stereo both = render(*device, 0.2f);
    float worst = 0;
    for (std::size_t i = 0; i < both.samples.size(); ++i)
        worst = std::max(worst, std::abs(both.samples[i] - (low.samples[i] + high.samples[i])));
    EXPECT_LT(worst, 1e-3f);
}

TEST_F(MixerTest, APlacedSoundPansToItsSideAndFadesWithDistance) {
    struct Case {
        platform::Vec3 at;
        bool louderRight;
    };
    // The listener looks along +Z with +Y up: +X is its right.
    // Each heard to its end before the next: the first 0.2 s of 0.3.
    auto hear = [&](platform::Vec3 at) {
        mixer->play("tone", at);
        Stereo heard = render(*device, 0.3f);
        heard.samples.resize(std::size_t(0.2f * platform::kAudioSampleRate) * 2);
        return heard;
    };
    for (const Case& c : {Case{{5, 0, 3}, true}, Case{{-5, 0, 3}, false}}) {
        SCOPED_TRACE(c.at.x);
        const Stereo heard = hear(c.at);
        const float right = heard.rms(1), left = heard.rms(0);
        EXPECT_GT(c.louderRight ? right : left, 2 * (c.louderRight ? left : right));
    }
    // The listener turned round: the same place is now on its left.
    platform::setListenerPose(*device, {0, 0, 0}, {0, 0, -1}, {0, 1, 0});
    const Stereo turned = hear({5, 0, 3});
    EXPECT_GT(turned.rms(0), 2 * turned.rms(1));

    // Full volume up to the fade's reference distance, then reference / distance.
    const float near = hear({0, 0, 10}).rms(0), atReference = hear({0, 0, 22}).rms(0);
    const float far = hear({0, 0, 88}).rms(0);
    EXPECT_NEAR(atReference, near, 1e-4f);
    EXPECT_NEAR(far, near / 4, near * 0.02f);
}

TEST_F(MixerTest, CopiesOfOneSoundAreCappedAndTheNewestTakesOverTheOldest) {
    for (int i = 0; i < 10; ++i) mixer->play("tone");
    EXPECT_EQ(mixer->copiesPlaying("tone"), 3);
    render(*device, 0.2f);
    mixer->play("tone"); // the oldest three end 0.05 s from now, this one 0.25 s
    render(*device, 0.1f);
    EXPECT_EQ(mixer->copiesPlaying("tone"), 1);
}

TEST_F(MixerTest, ALoopGoesOnAndIsNotStartedTwice) {
    EXPECT_TRUE(mixer->play("hum"));
    EXPECT_FALSE(mixer->play("hum"));
    const Stereo heard = render(*device, 1.0f);
    EXPECT_GT(heard.rms(0, 40000), 0.1f); // long past the clip's quarter second
    EXPECT_EQ(mixer->copiesPlaying("hum"), 1);
}

TEST_F(MixerTest, ACategoryAtZeroIsSilentAndAPausedOneWaitsInPlace) {
    mixer->play("hum");
    mixer->setVolume(SoundCategory::Music, 0);
    EXPECT_EQ(render(*device, 0.1f).peak(), 0.0f);
    mixer->setVolume(SoundCategory::Music, 1);
    EXPECT_GT(render(*device, 0.1f).rms(0), 0.05f); // it comes back up over a few milliseconds

    mixer->setVolume(SoundCategory::Effects, 0);
    EXPECT_FALSE(mixer->play("tone")); // a one-shot with its category off never starts
    mixer->setVolume(SoundCategory::Effects, 1);

    mixer->stop("hum");
    mixer->play("tone");
    render(*device, 0.1f);
    mixer->setPaused(SoundCategory::Effects, true);
    EXPECT_FALSE(mixer->play("tone"));
    EXPECT_EQ(render(*device, 0.5f).peak(), 0.0f);
    mixer->setPaused(SoundCategory::Effects, false);
    // The rest of the quarter second, then silence.
    const Stereo rest = render(*device, 0.3f);
    EXPECT_GT(rest.rms(0, 0, 6500), 0.1f);
    EXPECT_EQ(rest.rms(0, 7500), 0.0f);
}

TEST(GameMix, ACrowdOfChopsOverTheMusicStaysUnderFullScale) {
    auto device = audio_test::openLoopback();
    ASSERT_TRUE(device);
    Mixer mixer(*device, platform::makeGameSounds());
    platform::setListenerPose(*device, {0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    mixer.play("music");
    float peak = 0;
    for (int frame = 0; frame < 120; ++frame) {
        for (int i = 0; i < 8; ++i) {
            mixer.play("chop", platform::Vec3{float(i % 3) - 1, 0, 2});
            mixer.play("battle_hit");
        }
        peak = std::max(peak, render(*device, 1.0f / 60).peak());
        EXPECT_LE(mixer.copiesPlaying("chop"), 3);
    }
    EXPECT_GT(peak, 0.2f);
    EXPECT_LT(peak, 1.0f);
}

TEST(GameSounds, EveryCueHasASoundMadeTheSameEveryTime) {
    const std::vector<SoundDefinition> a = platform::makeGameSounds(), b = platform::makeGameSounds();
    for (const char* name : {"chop",       "tree_fall",       "gather_food",  "sheep",        "coin",
                             "pay_wood",   "building_done",   "troop_bought", "troop_follow", "battle_hit",
                             "unit_fall",  "tower_break",     "plot_bought",  "victory",      "defeat",
                             "button_tap", "button_disabled", "ad_close",     "fanfare",      "music"}) {
        SCOPED_TRACE(name);
        auto it = std::find_if(a.begin(), a.end(), [&](const SoundDefinition& d) { return d.name == name; });
        ASSERT_NE(it, a.end());
        const std::size_t i = std::size_t(it - a.begin());
        EXPECT_GT(it->clip.seconds(), 0.02f);
        float peak = 0;
        for (float s : it->clip.samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
        EXPECT_EQ(it->clip.samples, b[i].clip.samples);
        EXPECT_EQ(it->loop, std::string(name) == "music");
    }
    EXPECT_EQ(a.size(), 20u);
}

} // namespace
