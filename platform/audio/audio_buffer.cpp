/*
 * Uploads a clip's samples to an OpenAL buffer as 16-bit mono and owns the buffer id. The device
 * is made current before creation and deletion, so it must outlive the buffer.
 */
#include "platform/audio/audio_buffer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/internal/openal.h"

namespace platform {

AudioBuffer::AudioBuffer(AudioDevice& device, const SoundClip& clip) : device_(&device) {
    device.makeCurrent();
    alGenBuffers(1, &id_);
    // 16-bit samples: every OpenAL takes them (the browser's has no float format).
    std::vector<ALshort> pcm(clip.samples.size());
    // Clamping keeps loud samples from overflowing: 1.5 becomes 32767, and 0.5 gives 16383.5,
    // rounded to 16384.
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = ALshort(std::lround(std::clamp(clip.samples[i], -1.0f, 1.0f) * 32767.0f));
    alBufferData(id_, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(ALshort)), kAudioSampleRate);
}

AudioBuffer::AudioBuffer(AudioBuffer&& other) noexcept : device_(other.device_), id_(other.id_) {
    // Zero marks the source as empty, so its destructor does not delete the moved buffer.
    other.id_ = 0;
}

AudioBuffer::~AudioBuffer() {
    if (!id_) return;
    device_->makeCurrent();
    alDeleteBuffers(1, &id_);
}

} // namespace platform
