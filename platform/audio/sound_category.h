#pragma once
// The mixer's groups of sounds, each with its own volume and switch.
namespace platform {

enum class SoundCategory { Effects, Music, Interface };
inline constexpr int kSoundCategoryCount = 3;

} // namespace platform
