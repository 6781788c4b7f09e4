#pragma once
// Helpers for hearing the mix: a loopback device and the figures of what it
// rendered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/sound_clip.h"

namespace audio_test {

// Interleaved stereo frames.
struct Stereo {
    std::vector<float> samples;
    std::size_t frames() const { return samples.size() / 2; }
    float rms(int channel, std::size_t from = 0, std::size_t to = SIZE_MAX) const {
        to = std::min(to, frames());
        if (from >= to) return 0;
        double sum = 0;
        for (std::size_t i = from; i < to; ++i)
            sum += double(samples[2 * i + channel]) * samples[2 * i + channel];
        return float(std::sqrt(sum / double(to - from)));
    }
    float peak() const {
        float p = 0;
        for (float s : samples) p = std::max(p, std::abs(s));
        return p;
    }
};

inline std::unique_ptr<platform::AudioDevice> openLoopback() {
    std::string error;
    auto device = platform::AudioDevice::openLoopback(error);
    EXPECT_TRUE(device) << error;
    return device;
}

inline Stereo render(platform::AudioDevice& device, float seconds) {
    Stereo out;
    out.samples.resize(std::size_t(seconds * platform::kAudioSampleRate) * 2);
    device.render(out.samples.data(), int(out.frames()));
    return out;
}

// A WAV file as --audio-out writes it: 16-bit PCM, stereo, kAudioSampleRate,
// the data chunk right after the format. Empty (with a test failure) otherwise.
inline Stereo readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    auto u16 = [&](std::size_t at) { return std::uint32_t(bytes[at] | bytes[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    Stereo out;
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(&bytes[8], "WAVEfmt ", 8) != 0 || std::memcmp(&bytes[36], "data", 4) != 0) {
        ADD_FAILURE() << path << " is not a WAV file";
        return out;
    }
    EXPECT_EQ(u16(20), 1u); // PCM
    EXPECT_EQ(u16(22), 2u); // stereo
    EXPECT_EQ(u32(24), std::uint32_t(platform::kAudioSampleRate));
    EXPECT_EQ(u16(34), 16u); // bits
    const std::uint32_t data = u32(40);
    EXPECT_EQ(u32(4), 36 + data);
    EXPECT_EQ(bytes.size(), 44 + std::size_t(data));
    for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
        out.samples.push_back(float(std::int16_t(u16(at))) / 32767.0f);
    return out;
}

// Frames of 1/60 s in samples, as a headless run at the default frame time mixes them.
inline constexpr std::size_t kFrameSamples = platform::kAudioSampleRate / 60;

} // namespace audio_test
