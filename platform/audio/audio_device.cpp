#include "platform/audio/audio_device.h"

#include "platform/audio/internal/openal.h"
#include "platform/audio/sound_clip.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// The browser's OpenAL pauses and resumes the page's audio context with these.
extern "C" void emscripten_alcDevicePauseSOFT(ALCdevice* device);
extern "C" void emscripten_alcDeviceResumeSOFT(ALCdevice* device);
#endif

namespace platform {

namespace {

// A context on the device with the distance model every placed source uses.
bool startContext(AudioDevice::Handles& h, const ALCint* attributes, std::string& error) {
    h.context = alcCreateContext(h.device, attributes);
    if (!h.context || !alcMakeContextCurrent(h.context)) {
        error = "audio: cannot start a mixing context on the device";
        if (h.context) alcDestroyContext(h.context);
        h.context = nullptr;
        alcCloseDevice(h.device);
        h.device = nullptr;
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
}

#if defined(__EMSCRIPTEN__)
// A page's audio context starts suspended and may only start in the handler
// of an event that counts as the player's gesture: a finger lifted, a click,
// a key. The browser's OpenAL resumes on touchstart, which does not count,
// so the page's sound would never start on a phone. Every such event resumes
// a suspended context, unless the game holds the device paused (a hidden page).
void resumeOnTheFirstGesture() {
    // clang-format off
    EM_ASM({
        const resume = () => {
            if (typeof AL === 'undefined' || AL.paused) return;
            for (const id in AL.contexts) {
                const context = AL.contexts[id].audioCtx;
                if (context && context.state === 'suspended') context.resume();
            }
        };
        for (const type of ['touchend', 'mouseup', 'pointerup', 'keydown'])
            document.addEventListener(type, resume, true);
    });
    // clang-format on
}
#endif

} // namespace

AudioDevice::AudioDevice(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

AudioDevice::~AudioDevice() {
    if (alcGetCurrentContext() == handles_->context) alcMakeContextCurrent(nullptr);
    if (handles_->context) alcDestroyContext(handles_->context);
    if (handles_->device) alcCloseDevice(handles_->device);
}

std::unique_ptr<AudioDevice> AudioDevice::openSpeakers(std::string& error) {
    auto h = std::make_unique<Handles>();
    h->device = alcOpenDevice(nullptr);
    if (!h->device) {
        error = "audio: no output device opens";
        return nullptr;
    }
    if (!startContext(*h, nullptr, error)) return nullptr;
#if defined(__EMSCRIPTEN__)
    resumeOnTheFirstGesture();
#endif
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(h)));
}

std::unique_ptr<AudioDevice> AudioDevice::openLoopback(std::string& error) {
#if defined(__EMSCRIPTEN__)
    error = "audio: the browser's audio library has no loopback device; writing a WAV file is desktop-only";
    return nullptr;
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "audio: the audio library has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto h = std::make_unique<Handles>();
    h->device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!h->device) {
        error = "audio: cannot open a loopback device";
        return nullptr;
    }
    h->loopback = true;
    // Stereo floats at the clips' rate, without head-related filtering, so the
    // mix is plain panning and the same on every machine. No output limiter:
    // its look-ahead would put every sound late in the file; the mixer's own
    // headroom keeps the mix under full scale.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kAudioSampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    if (!startContext(*h, attributes, error)) return nullptr;
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(h)));
#endif
}

bool AudioDevice::isLoopback() const {
    return handles_->loopback;
}

void AudioDevice::render(float* stereo, int frames) {
#if !defined(__EMSCRIPTEN__)
    if (!handles_->loopback || frames <= 0) return;
    makeCurrent();
    alcRenderSamplesSOFT(handles_->device, stereo, frames);
#else
    (void)stereo, (void)frames;
#endif
}

void AudioDevice::pause() {
    if (handles_->loopback) return;
#if defined(__EMSCRIPTEN__)
    emscripten_alcDevicePauseSOFT(handles_->device);
#else
    if (alcIsExtensionPresent(handles_->device, "ALC_SOFT_pause_device"))
        alcDevicePauseSOFT(handles_->device);
#endif
}

void AudioDevice::resume() {
    if (handles_->loopback) return;
#if defined(__EMSCRIPTEN__)
    emscripten_alcDeviceResumeSOFT(handles_->device);
#else
    if (alcIsExtensionPresent(handles_->device, "ALC_SOFT_pause_device"))
        alcDeviceResumeSOFT(handles_->device);
#endif
}

void AudioDevice::makeCurrent() {
    if (alcGetCurrentContext() != handles_->context) alcMakeContextCurrent(handles_->context);
}

} // namespace platform
