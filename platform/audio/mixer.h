#pragma once
// The mixer: a fixed pool of voices playing named sounds, a volume and a
// pause switch per category, and a cap on the copies of one sound heard at
// once (a new copy past the cap takes over the oldest), so a crowd of
// choppers never stacks up past full scale.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/audio/audio_buffer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bank.h"
#include "platform/core/math.h"

namespace platform {

class AudioDevice;

class Mixer {
public:
    // Uploads every sound to the device. The device outlives the mixer.
    Mixer(AudioDevice& device, std::vector<SoundDefinition> sounds, int voices = 32);

    bool has(std::string_view name) const { return find(name) >= 0; }
    // Starts a copy of the sound, placed in the world when `position` is
    // given. False when nothing started: an unknown name, a category at zero
    // volume (one-shots only: a loop starts silent and comes up with its
    // volume), a loop that already plays, a copy within the sound's
    // minimum gap of the last.
    bool play(std::string_view name, std::optional<Vec3> position = std::nullopt);
    void stop(std::string_view name);
    void stopCategory(SoundCategory category);

    void setVolume(SoundCategory category, float volume);
    float volume(SoundCategory category) const { return categories_[index(category)].volume; }
    // Paused voices keep their place and go on when unpaused; nothing new
    // starts in a paused category.
    void setPaused(SoundCategory category, bool paused);
    bool paused(SoundCategory category) const { return categories_[index(category)].paused; }
    // Every voice is scaled by this, the mix's headroom.
    void setMasterGain(float gain);

    // Copies of the sound playing (or paused) now.
    int copiesPlaying(std::string_view name) const;
    const DistanceFade& fade() const { return fade_; }

private:
    struct Voice {
        AudioSource source;
        int sound = -1;
        std::uint64_t startedAt = 0; // order of starting, to find the oldest
    };
    struct Category {
        float volume = 1;
        bool paused = false;
    };
    struct Loaded {
        SoundDefinition definition;
        AudioBuffer buffer;
    };

    static std::size_t index(SoundCategory c) { return std::size_t(c); }
    int find(std::string_view name) const;
    Voice* voiceFor(int sound);
    bool tooSoon(int sound) const;
    float gainOf(int sound) const;
    void applyGains();

    std::vector<Loaded> sounds_;
    std::vector<Voice> voices_;
    std::array<Category, kSoundCategoryCount> categories_{};
    float master_ = 0.7f;
    DistanceFade fade_;
    std::uint64_t started_ = 0;
};

} // namespace platform
