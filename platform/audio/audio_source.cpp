/*
 * Drives one OpenAL source. Its name means something only in the context it was made in, so the
 * owning device is made current before the library is called. Playing, paused and finished are
 * asked of the library and not stored, so a sound that runs out stops being busy by itself.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_buffer.h"
#include "platform/audio/internal/openal.h"

namespace platform {

AudioSource::AudioSource(AudioDevice& device) : device_(&device) {
    device.makeCurrent();
    alGenSources(1, &id_);
    unplace();
}

AudioSource::AudioSource(AudioSource&& other) noexcept : device_(other.device_), id_(other.id_) {
    // A zero name tells the destructor that the source now belongs to the new object.
    other.id_ = 0;
}

AudioSource::~AudioSource() {
    if (!id_) return;
    device_->makeCurrent();
    alSourceStop(id_);
    alDeleteSources(1, &id_);
}

void AudioSource::play(const AudioBuffer& buffer, bool loop) {
    device_->makeCurrent();
    // The library refuses a new buffer on a playing or paused source, so a reused voice is stopped
    // first.
    alSourceStop(id_);
    alSourcei(id_, AL_BUFFER, ALint(buffer.id()));
    alSourcei(id_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(id_);
}

void AudioSource::stop() {
    device_->makeCurrent();
    alSourceStop(id_);
    // Letting go of the buffer matters: one still attached to a source cannot be deleted.
    alSourcei(id_, AL_BUFFER, 0);
}

void AudioSource::pause() {
    device_->makeCurrent();
    ALint state = 0;
    alGetSourcei(id_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcePause(id_);
}

void AudioSource::resume() {
    // Playing a finished source would start it from the beginning.
    if (paused()) alSourcePlay(id_);
}

bool AudioSource::busy() const {
    device_->makeCurrent();
    ALint state = 0;
    alGetSourcei(id_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool AudioSource::paused() const {
    device_->makeCurrent();
    ALint state = 0;
    alGetSourcei(id_, AL_SOURCE_STATE, &state);
    return state == AL_PAUSED;
}

float AudioSource::secondsPlayed() const {
    device_->makeCurrent();
    ALfloat seconds = 0;
    alGetSourcef(id_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioSource::setGain(float gain) {
    device_->makeCurrent();
    alSourcef(id_, AL_GAIN, gain);
}

void AudioSource::placeAt(Vec3 position, const DistanceFade& fade) {
    device_->makeCurrent();
    const Vec3 p = toLibraryAxes(position);
    alSourcei(id_, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(id_, AL_POSITION, p.x, p.y, p.z);
    // With the default fade, a sound 44 units away plays at 22 / (22 + 22) = 0.5.
    alSourcef(id_, AL_REFERENCE_DISTANCE, fade.reference);
    alSourcef(id_, AL_ROLLOFF_FACTOR, fade.rolloff);
    alSourcef(id_, AL_MAX_DISTANCE, fade.farthest);
}

void AudioSource::unplace() {
    device_->makeCurrent();
    // At the listener itself: no fade and no pan.
    alSourcei(id_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id_, AL_POSITION, 0, 0, 0);
    alSourcef(id_, AL_ROLLOFF_FACTOR, 0);
}

} // namespace platform
