/*
 * Wraps a name and optional position in a cue for the installed player, if there is one.
 */
#include "platform/core/sound_cues.h"

namespace platform {

void SoundCues::play(std::string_view name) const {
    if (player_) player_(SoundCue{std::string(name), std::nullopt});
}

void SoundCues::playAt(std::string_view name, Vec3 position) const {
    if (player_) player_(SoundCue{std::string(name), position});
}

} // namespace platform
