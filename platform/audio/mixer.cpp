/*
 * Plays named sounds through a fixed set of sources. A request is looked up, checked against its
 * category and recent copies, then given a voice that is placed, set to its gain and started. A
 * voice keeps its sound index after the sound ends, so code that wants live voices must ask the
 * source whether it is busy. Gains are worked out from the definition, category and master each
 * time, and volume changes push them to the busy voices.
 */
#include "platform/audio/mixer.h"

#include <algorithm>

namespace platform {

Mixer::Mixer(AudioDevice& device, std::vector<SoundDefinition> sounds, int voices) {
    sounds_.reserve(sounds.size());
    for (SoundDefinition& s : sounds) {
        AudioBuffer buffer(device, s.clip);
        s.clip.samples.clear(); // the device holds the samples now
        s.clip.samples.shrink_to_fit();
        sounds_.push_back({std::move(s), std::move(buffer)});
    }
    voices_.reserve(std::size_t(std::max(voices, 1)));
    // A count of zero or less still makes one voice.
    for (int i = 0; i < std::max(voices, 1); ++i) voices_.push_back({AudioSource(device)});
}

int Mixer::find(std::string_view name) const {
    for (std::size_t i = 0; i < sounds_.size(); ++i)
        if (sounds_[i].definition.name == name) return int(i);
    // Voices that were never used also hold -1, so callers must rule out a miss before comparing
    // indices.
    return -1;
}

float Mixer::gainOf(int sound) const {
    const SoundDefinition& d = sounds_[std::size_t(sound)].definition;
    // A definition gain of 0.8 at full category volume and a master of 0.7 gives 0.8 * 1 * 0.7 =
    // 0.56.
    return d.gain * categories_[index(d.category)].volume * master_;
}

Mixer::Voice* Mixer::voiceFor(int sound) {
    // The sound's own oldest copy once it has as many as it may; otherwise a
    // free voice; with none free, the oldest one-shot of any sound.
    Voice *oldestCopy = nullptr, *freeVoice = nullptr, *oldestAny = nullptr;
    int copies = 0;
    for (Voice& v : voices_) {
        if (!v.source.busy()) {
            if (!freeVoice) freeVoice = &v;
            continue;
        }
        if (v.sound == sound) {
            ++copies;
            if (!oldestCopy || v.startedAt < oldestCopy->startedAt) oldestCopy = &v;
        }
        // Loops are passed over, so a burst of one-shots cannot cut the music. If other sounds'
        // loops hold all the voices, this stays null and play returns false.
        if (!sounds_[std::size_t(v.sound)].definition.loop &&
            (!oldestAny || v.startedAt < oldestAny->startedAt))
            oldestAny = &v;
    }
    // A cap below 1 counts as 1; with 0, a sound with no copies would pass this test and return
    // the null oldestCopy.
    if (copies >= std::max(1, sounds_[std::size_t(sound)].definition.maxCopies)) return oldestCopy;
    return freeVoice ? freeVoice : oldestAny;
}

bool Mixer::play(std::string_view name, std::optional<Vec3> position) {
    const int sound = find(name);
    if (sound < 0) return false;
    const Loaded& s = sounds_[std::size_t(sound)];
    const Category& category = categories_[index(s.definition.category)];
    if (category.paused) return false;
    if (s.definition.loop) {
        if (copiesPlaying(name) > 0) return false;
    } else if (category.volume <= 0 || tooSoon(sound)) {
        return false;
    }
    Voice* v = voiceFor(sound);
    if (!v) return false;
    v->sound = sound;
    v->startedAt = ++started_;
    // Both branches are needed because a reused voice still has the placement of its last sound.
    if (position)
        v->source.placeAt(*position, fade_);
    else
        v->source.unplace();
    v->source.setGain(gainOf(sound));
    v->source.play(s.buffer, s.definition.loop);
    return true;
}

// Time is read from the newest busy copy's position in its buffer, not from a clock, so time spent
// paused does not count. With a gap of 0.06, a request 0.04 seconds into that copy is dropped.
bool Mixer::tooSoon(int sound) const {
    const float gap = sounds_[std::size_t(sound)].definition.minGapSeconds;
    if (gap <= 0) return false;
    const Voice* youngest = nullptr;
    for (const Voice& v : voices_)
        if (v.sound == sound && v.source.busy() && (!youngest || v.startedAt > youngest->startedAt))
            youngest = &v;
    return youngest && youngest->source.secondsPlayed() < gap;
}

void Mixer::stop(std::string_view name) {
    const int sound = find(name);
    for (Voice& v : voices_)
        if (v.sound == sound && sound >= 0) v.source.stop();
}

void Mixer::stopCategory(SoundCategory category) {
    for (Voice& v : voices_)
        if (v.sound >= 0 && sounds_[std::size_t(v.sound)].definition.category == category) v.source.stop();
}

void Mixer::applyGains() {
    for (Voice& v : voices_)
        if (v.sound >= 0 && v.source.busy()) v.source.setGain(gainOf(v.sound));
}

void Mixer::setVolume(SoundCategory category, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // The sound system sets the volumes every frame, so an unchanged one returns before touching
    // the voices.
    if (categories_[index(category)].volume == volume) return;
    categories_[index(category)].volume = volume;
    applyGains();
}

void Mixer::setMasterGain(float gain) {
    master_ = std::clamp(gain, 0.0f, 1.0f);
    applyGains();
}

void Mixer::setPaused(SoundCategory category, bool paused) {
    if (categories_[index(category)].paused == paused) return;
    categories_[index(category)].paused = paused;
    // Finished voices need no check here: a source pauses only if playing and resumes only if
    // paused.
    for (Voice& v : voices_) {
        if (v.sound < 0 || sounds_[std::size_t(v.sound)].definition.category != category) continue;
        if (paused)
            v.source.pause();
        else
            v.source.resume();
    }
}

int Mixer::copiesPlaying(std::string_view name) const {
    const int sound = find(name);
    if (sound < 0) return 0;
    return int(std::count_if(voices_.begin(), voices_.end(),
                             [&](const Voice& v) { return v.sound == sound && v.source.busy(); }));
}

} // namespace platform
