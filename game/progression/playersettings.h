#pragma once
// The player's own switches (sound effects, music, vibration), kept in the
// store as int 0 or 1, default 1. They are not part of the game-wide reset, so
// a new game keeps them.
#include <array>
#include <string_view>

namespace game {

inline constexpr std::string_view kSoundOnKey = "SOUND_ON";
inline constexpr std::string_view kMusicOnKey = "MUSIC_ON";
inline constexpr std::string_view kVibrationOnKey = "VIBRATION_ON";
inline constexpr std::array<std::string_view, 3> kPlayerSwitchKeys{kSoundOnKey, kMusicOnKey, kVibrationOnKey};

// On unless the store holds 0.
bool switchOn(std::string_view key);
void setSwitch(std::string_view key, bool on);
// Writes the default (1) for each switch the store lacks.
void createMissingSwitches();

} // namespace game
