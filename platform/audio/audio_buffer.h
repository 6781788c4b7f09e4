#pragma once
// A clip uploaded to the audio device, ready for sources to play.
#include "platform/audio/sound_clip.h"

namespace platform {

class AudioDevice;

class AudioBuffer {
public:
    AudioBuffer(AudioDevice& device, const SoundClip& clip);
    ~AudioBuffer();
    AudioBuffer(AudioBuffer&& other) noexcept;
    AudioBuffer& operator=(AudioBuffer&&) = delete;
    AudioBuffer(const AudioBuffer&) = delete;

    unsigned id() const { return id_; } // the audio library's name for it

private:
    AudioDevice* device_;
    unsigned id_ = 0;
};

} // namespace platform
