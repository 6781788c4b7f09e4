#pragma once
// What the application does with --input FILE, --record FILE and
// --replay FILE: read and check the files before the run starts (a bad line
// stops the run with one error line), then attach them to the world.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/input/input_recorder.h"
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
    std::string replayPath;
    std::string recordPath;
    // From a replay: what the recorded run was started with, and its length.
    std::optional<std::uint64_t> seed;
    std::optional<Vec2i> screen;
    std::optional<float> frameTime;
    std::optional<std::string> scene; // empty: the game's own first scene
    std::optional<std::int64_t> endFrame;
};

// The settings that change a run, as the command line gives them (absent:
// not given) and, after settleRunSettings, as the run goes by.
struct RunSettings {
    std::optional<std::uint64_t> seed;
    std::optional<float> frameTime;
    std::optional<std::string> scene; // a scene file; empty: the game's own first scene
    std::optional<Vec2i> screen;
};

// Reads the script or replay. False with `error` ("FILE line N: ...") when a
// file is missing or malformed, or when --input and --replay are both given.
bool prepareInput(const InputRunOptions& options, InputPlan& plan, std::string& error);
// A replay's recorded settings fill `settings` where the command line left
// them out; one it gives must agree with the record. False with `error`
// naming the flag, both values and the file when it does not.
bool settleRunSettings(const InputPlan& plan, RunSettings& settings, std::string& error);
// Before the scene loads: a replay's seed (into Random) and screen size.
void applyReplaySettings(const InputPlan& plan);
// Attaches the plan to the world's input system: plays the script (moved out
// of the plan), opens the
// recorder (writing `header`). False with `error` when the record cannot be written.
bool startInput(World& world, InputPlan& plan, const RecordHeader& header, std::string& error);

} // namespace platform
