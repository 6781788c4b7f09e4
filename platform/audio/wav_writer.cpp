/*
 * Turns float samples into little-endian 16-bit PCM behind a 44-byte header. open() writes a
 * header for zero frames, which leaves the file position where the samples begin. write() appends
 * converted samples, adds to the frame count and has writeHeader() rebuild the header from that
 * count. close() does so once more, then nulls file_, so a second call does nothing.
 */
#include "platform/audio/wav_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/audio/sound_clip.h"

namespace platform {

namespace {

constexpr int kChannels = 2, kBytesPerSample = 2;

void put16(std::uint8_t* at, std::uint32_t v) {
    at[0] = std::uint8_t(v), at[1] = std::uint8_t(v >> 8);
}
void put32(std::uint8_t* at, std::uint32_t v) {
    put16(at, v & 0xffff), put16(at + 2, v >> 16);
}

} // namespace

bool WavWriter::open(const std::string& path, std::string& error) {
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "--audio-out: cannot write \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    frames_ = 0;
    if (!writeHeader()) {
        error = "--audio-out: cannot write \"" + path + "\": " + std::strerror(errno);
        close();
        return false;
    }
    return true;
}

bool WavWriter::writeHeader() {
    const std::uint32_t data = std::uint32_t(frames_) * kChannels * kBytesPerSample;
    std::array<std::uint8_t, 44> h{};
    std::memcpy(&h[0], "RIFF", 4);
    // The RIFF size leaves out the 8 bytes up to its own end, hence 44 - 8 = 36; 100 frames give
    // 36 + 400 = 436.
    put32(&h[4], 36 + data);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put32(&h[16], 16);
    put16(&h[20], 1); // PCM
    put16(&h[22], kChannels);
    put32(&h[24], kAudioSampleRate);
    put32(&h[28], kAudioSampleRate * kChannels * kBytesPerSample);
    put16(&h[32], kChannels * kBytesPerSample);
    put16(&h[34], 8 * kBytesPerSample);
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], data);
    // Remember where the samples end, because the header is written at 0 and the next write must
    // append after them.
    const long end = std::ftell(file_);
    if (std::fseek(file_, 0, SEEK_SET) != 0) return false;
    const bool ok = std::fwrite(h.data(), 1, h.size(), file_) == h.size();
    if (end > long(h.size())) std::fseek(file_, end, SEEK_SET);
    return ok;
}

bool WavWriter::write(const float* stereo, int frames) {
    if (!file_ || frames <= 0) return file_ != nullptr;
    std::vector<std::uint8_t> bytes(std::size_t(frames) * kChannels * kBytesPerSample);
    for (std::size_t i = 0; i < std::size_t(frames) * kChannels; ++i) {
        // Clamping comes first so the product fits 16 bits: 1 gives 32767, -1 gives -32767 and 0.5
        // rounds to 16384.
        const auto v = std::int16_t(std::lround(std::clamp(stereo[i], -1.0f, 1.0f) * 32767.0f));
        put16(&bytes[i * 2], std::uint16_t(v));
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return false;
    frames_ += frames;
    return writeHeader();
}

void WavWriter::close() {
    if (!file_) return;
    writeHeader();
    std::fclose(file_);
    file_ = nullptr;
}

} // namespace platform
