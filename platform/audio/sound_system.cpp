#include "platform/audio/sound_system.h"

#include <cmath>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_bank.h"
#include "platform/audio/wav_writer.h"
#include "platform/core/application.h"
#include "platform/core/console.h"
#include "platform/core/game_pause.h"
#include "platform/core/object.h"
#include "platform/core/sound_cues.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "platform/ui/camera.h"

namespace platform {

struct SoundSystem::State {
    std::unique_ptr<AudioDevice> device;
    std::unique_ptr<Mixer> mixer;
    WavWriter wav;
    std::string wavFile;
    double secondsMixed = 0; // frame time owed to the file so far
    long framesMixed = 0;    // sample frames already in the file
    std::vector<float> scratch;
};

namespace {

bool switchedOn(const char* key) {
    return KeyValueStore::current().getInt(key, 1) != 0;
}

// The player's switches as the store holds them now.
void applyStoredSwitches(Mixer& mixer) {
    const bool sound = switchedOn("SOUND_ON");
    mixer.setVolume(SoundCategory::Effects, sound ? 1.0f : 0.0f);
    mixer.setVolume(SoundCategory::Interface, sound ? 1.0f : 0.0f);
    mixer.setVolume(SoundCategory::Music, switchedOn("MUSIC_ON") ? 1.0f : 0.0f);
}

void playCue(SoundSystem::State& s, const SoundCue& cue) {
    if (!s.mixer->has(cue.name)) {
        Console::warning("sound: no sound is named \"" + cue.name + "\"");
        return;
    }
    // The switches are read at the cue too: a sound asked for in the frame
    // its switch changed follows the switch.
    applyStoredSwitches(*s.mixer);
    s.mixer->play(cue.name, cue.position);
}

} // namespace

SoundSystem::SoundSystem(World& world) : world_(world) {}

SoundSystem::~SoundSystem() {
    if (pauseListener_) Application::removePauseListener(pauseListener_);
    if (state_ && state_->wav.isOpen()) state_->wav.close();
}

bool SoundSystem::start(const AudioOutput& output, std::string& error) {
    auto s = std::make_shared<State>();
    s->device = output.wavFile.empty() ? AudioDevice::openSpeakers(error) : AudioDevice::openLoopback(error);
    if (!s->device) return false;
    if (!output.wavFile.empty() && !s->wav.open(output.wavFile, error)) return false;
    s->wavFile = output.wavFile;
    s->mixer = std::make_unique<Mixer>(*s->device, makeGameSounds());
    state_ = s;
    // A cue after this system is gone (the World's teardown) is dropped.
    std::weak_ptr<State> weak = state_;
    world_.system<SoundCues>().setPlayer([weak](const SoundCue& cue) {
        if (auto live = weak.lock()) playCue(*live, cue);
    });
    if (!pauseListener_)
        pauseListener_ = Application::addPauseListener([this](bool paused) {
            inBackground_ = paused;
            if (!state_) return;
            if (paused)
                state_->device->pause();
            else
                state_->device->resume();
            applySwitches();
        });
    applySwitches(); // the switches and the pause hold from the first cue on
    return true;
}

Mixer* SoundSystem::mixer() {
    return state_ ? state_->mixer.get() : nullptr;
}

void SoundSystem::applySwitches() {
    Mixer& mixer = *state_->mixer;
    applyStoredSwitches(mixer);
    // Stopped game time (the game's pause, a full-screen ad) holds the game's
    // sounds; the interface stays live for the panel or the ad on screen.
    const bool held = inBackground_ || world_.system<GamePause>().paused() || world_.clock().timeScale() == 0;
    mixer.setPaused(SoundCategory::Effects, held);
    mixer.setPaused(SoundCategory::Music, held);
    mixer.setPaused(SoundCategory::Interface, inBackground_);
}

void SoundSystem::render() {
    if (!state_) return;
    State& s = *state_;
    applySwitches();

    if (Camera* camera = Camera::main(world_)) {
        const Transform& t = camera->transform();
        setListenerPose(*s.device, t.position(), t.forward(), t.up());
    }
    if (!s.wav.isOpen()) return;
    // The file gets the frame's time in samples; rounding the running total
    // keeps it from drifting over a long run.
    s.secondsMixed += double(world_.clock().unscaledDeltaTime());
    const long due = long(std::llround(s.secondsMixed * kAudioSampleRate)) - s.framesMixed;
    if (due <= 0) return;
    s.scratch.resize(std::size_t(due) * 2);
    s.device->render(s.scratch.data(), int(due));
    s.framesMixed += due;
    if (!s.wav.write(s.scratch.data(), int(due))) {
        Console::error("--audio-out: cannot write \"" + s.wavFile +
                       "\"; the rest of the run is not recorded");
        s.wav.close();
    }
}

void SoundSystem::sceneUnloading() {
    // The old scene's sounds end with it; the music and the interface go on.
    if (state_) state_->mixer->stopCategory(SoundCategory::Effects);
}

} // namespace platform
