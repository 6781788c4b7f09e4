#pragma once
// Named sounds the game asks for ("chop", "coin", "fanfare"), at a place in
// the world or without one (interface sounds, music). The audio layer installs
// the player that makes them heard; with none installed (a headless run
// without an audio file, most tests) a cue is dropped. Game code asks for
// sounds only through this, never through an audio library.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/system.h"
#include "platform/core/world.h"

namespace platform {

struct SoundCue {
    std::string name;
    std::optional<Vec3> position; // absent: not placed in the world
};

class SoundCues : public System {
public:
    explicit SoundCues(World&) {}

    using Player = std::function<void(const SoundCue&)>;
    // The one player; installing another replaces it, an empty one removes it.
    void setPlayer(Player player) { player_ = std::move(player); }
    bool hasPlayer() const { return static_cast<bool>(player_); }

    void play(std::string_view name) const;
    void playAt(std::string_view name, Vec3 position) const;

private:
    Player player_;
};

// Short forms for game code: playSound(world(), "coin").
inline void playSound(World& world, std::string_view name) { world.system<SoundCues>().play(name); }
inline void playSoundAt(World& world, std::string_view name, Vec3 position) {
    world.system<SoundCues>().playAt(name, position);
}

} // namespace platform
