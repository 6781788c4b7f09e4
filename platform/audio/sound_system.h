#pragma once
// The game's sound, a System of the World: it opens the output, makes the
// sounds, installs the player of the named cues (platform/core/sound_cues.h)
// and, once per frame after the late updates, follows the main camera with
// the listener, applies the player's switches (store keys SOUND_ON for
// effects and interface sounds, MUSIC_ON for music; int 0/1, default 1),
// holds effects and music while game time stands still (the game's pause, a
// full-screen ad) or the application is in the background, and, writing a file, mixes the frame's share of
// samples into it. Without start() nothing is opened and cues are dropped.
#include <memory>
#include <string>

#include "platform/core/system.h"

namespace platform {

class Mixer;
class World;

struct AudioOutput {
    // Empty: the speakers. Otherwise the mix goes to this WAV file instead,
    // mixed frame by frame (the frame's time in samples), the same every run.
    std::string wavFile;
};

class SoundSystem : public System {
public:
    explicit SoundSystem(World& world);
    ~SoundSystem() override;

    // False with `error` set when the output cannot be opened.
    bool start(const AudioOutput& output, std::string& error);
    bool started() const { return state_ != nullptr; }
    // Null before start().
    Mixer* mixer();

    void render() override;
    void sceneUnloading() override;

    struct State;

private:
    void applySwitches();

    World& world_;
    std::shared_ptr<State> state_;
    int pauseListener_ = 0;
    bool inBackground_ = false;
};

} // namespace platform
