#pragma once
// The sounds behind the game's cue names (platform/core/sound_cues.h: "chop",
// "coin", "music", ...), made in code at start-up from oscillators and noise,
// so nothing is downloaded or licensed.
#include <string>
#include <vector>

#include "platform/audio/sound_category.h"
#include "platform/audio/sound_clip.h"

namespace platform {

struct SoundDefinition {
    std::string name;
    SoundCategory category = SoundCategory::Effects;
    SoundClip clip;
    float gain = 1;    // on top of the clip's own level
    int maxCopies = 2; // at once; a new copy past this stops the oldest
    bool loop = false; // plays until stopped; asking again while it plays does nothing
    // A copy asked for sooner than this after the last one started is
    // dropped: a cost paid a little every step ticks, it does not buzz.
    float minGapSeconds = 0;
};

// Every cue the game asks for. Takes a few milliseconds; the same every run.
std::vector<SoundDefinition> makeGameSounds();

} // namespace platform
