#pragma once
// The audio output: the system's speakers, or a loopback device that mixes
// only when asked, into memory, so a run's sound can be written to a file and
// is the same on every run. One device at a time is the current one; every
// buffer and source belongs to the device it was made on.
#include <memory>
#include <string>

namespace platform {

class AudioDevice {
public:
    // The default output; null with `error` set when none opens.
    static std::unique_ptr<AudioDevice> openSpeakers(std::string& error);
    // Stereo float frames at kAudioSampleRate, mixed by render(). Null with
    // `error` set where the audio library has no loopback device (a browser).
    static std::unique_ptr<AudioDevice> openLoopback(std::string& error);

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isLoopback() const;
    // Loopback only: mixes the next `frames` frames into `stereo` (2 floats each).
    void render(float* stereo, int frames);
    // Speakers only: silence while paused, the sounds go on where they were.
    void pause();
    void resume();
    // Makes this the device the buffers and sources below talk to.
    void makeCurrent();

    struct Handles;

private:
    explicit AudioDevice(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles_;
};

} // namespace platform
