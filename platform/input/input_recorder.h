#pragma once
// Writes what the player did, frame by frame, as an input script that a
// replay plays back: a header with what the run was started with (seed, frame
// time, scene, screen size), each frame's raw events, and an end line with the
// frame the run stopped at.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_event.h"

namespace platform {

// The settings that change a run, written in the record's header; the screen
// size is the current Screen's.
struct RecordHeader {
    std::uint64_t seed = 0;
    float frameTime = 1.0f / 60.0f;
    std::string scene; // the scene file the run started with; empty: the game's own
};

class InputRecorder {
public:
    // Null (and `error` set) when the file cannot be written.
    static std::unique_ptr<InputRecorder> open(const std::string& path, const RecordHeader& header,
                                               std::string& error);
    ~InputRecorder();
    void writeFrame(std::int64_t frame, const std::vector<InputEvent>& events);
    // The end line; the destructor writes it too if this was never called.
    void finish(std::int64_t frames);

private:
    explicit InputRecorder(std::ofstream out) : out_(std::move(out)) {}
    std::ofstream out_;
    std::int64_t lastFrame_ = -1;
    bool finished_ = false;
};

} // namespace platform
