#pragma once
// One voice of the device: plays a buffer once or looping, placed in the world
// (quieter with distance, panned by where it is from the listener) or not
// (heard as it is, in the middle).
#include "platform/core/math.h"

namespace platform {

class AudioBuffer;
class AudioDevice;

// How a placed sound fades: full volume up to `reference` units from the
// listener, then reference / (reference + rolloff * (d - reference)), no
// quieter past `farthest`.
struct DistanceFade {
    float reference = 22;
    float rolloff = 1;
    float farthest = 250;
};

class AudioSource {
public:
    explicit AudioSource(AudioDevice& device);
    ~AudioSource();
    AudioSource(AudioSource&& other) noexcept;
    AudioSource& operator=(AudioSource&&) = delete;
    AudioSource(const AudioSource&) = delete;

    void play(const AudioBuffer& buffer, bool loop);
    void stop();
    void pause();
    void resume(); // only a paused source starts again
    // Playing or paused: it has not reached its end and was not stopped.
    bool busy() const;
    bool paused() const;
    // How far into its buffer it is, in seconds.
    float secondsPlayed() const;

    void setGain(float gain);
    void placeAt(Vec3 position, const DistanceFade& fade);
    void unplace();

private:
    AudioDevice* device_;
    unsigned id_ = 0;
};

} // namespace platform
