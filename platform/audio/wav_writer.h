#pragma once
// Writes stereo frames to a 16-bit PCM WAV file at kAudioSampleRate. The
// header's sizes are brought up to date after every write, so the file reads
// as a whole WAV even if the run is cut short.
#include <cstdio>
#include <string>

namespace platform {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False with `error` set (naming the file and why) when it cannot be made.
    bool open(const std::string& path, std::string& error);
    // `stereo` holds 2 floats per frame, -1..1 (clamped beyond).
    bool write(const float* stereo, int frames);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    long framesWritten() const { return frames_; }

private:
    bool writeHeader();

    std::FILE* file_ = nullptr;
    long frames_ = 0;
};

} // namespace platform
