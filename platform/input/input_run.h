#pragma once
// What the application does with --input FILE, --record FILE and
// --replay FILE: read and check the files before the run starts (a bad line
// stops the run with one error line), then attach them to the world.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/input/input_script.h"

namespace platform {

class World;

struct InputRunOptions {
    std::string inputScript; // --input
    std::string recordPath;  // --record
    std::string replayPath;  // --replay
};

struct InputPlan {
    std::optional<InputScript> script; // from --input or --replay
    bool replay = false;
    std::string recordPath;
    // From a replay: the recorded run's seed, screen size and length.
    std::optional<std::uint64_t> seed;
    std::optional<Vec2i> screen;
    std::optional<std::int64_t> endFrame;
};

// Reads the script or replay. False with `error` ("FILE line N: ...") when a
// file is missing or malformed, or when --input and --replay are both given.
bool prepareInput(const InputRunOptions& options, InputPlan& plan, std::string& error);
// Before the scene loads: a replay's seed (into Random) and screen size.
void applyReplaySettings(const InputPlan& plan);
// Attaches the plan to the world's input system: plays the script (moved out
// of the plan), opens the recorder (writing `seed`). False with `error` when
// the record cannot be written.
bool startInput(World& world, InputPlan& plan, std::uint64_t seed, std::string& error);

} // namespace platform
