#pragma once
// Scripted input: a JSON-lines file, one action per line, each at a frame
// (counted from 0, the first frame whose input is taken) or at a time in
// seconds. Records made by InputRecorder are scripts too, with the run's seed.
// The line format is described in docs/assets.md ("Input scripts, records and replays").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input_event.h"

namespace platform {

// One raw event a script line turns into, `frameOffset` frames after the
// line's own frame. Fractional positions are screen fractions, turned into
// pixels when played.
struct ScriptedEvent {
    int frameOffset = 0;
    InputEvent event;
    bool fractional = false;
};

struct InputScriptLine {
    int line = 0; // 1-based line number in the file
    std::optional<std::int64_t> frame;
    std::optional<double> time;
    std::vector<ScriptedEvent> events; // pointer and key events
    std::string clickPath;             // a click on a control by object path
    std::string debugCommand;          // a debug overlay command run by name
};

struct InputScript {
    std::string source; // the file name, for messages
    std::vector<InputScriptLine> lines;
    std::optional<std::uint64_t> seed;
    std::optional<Vec2i> screen;          // the screen size of a recorded run
    std::optional<float> frameTime;       // the frame time a recorded run stepped
    std::optional<std::string> scene;     // the scene file it started with; empty: the game's own
    std::optional<std::int64_t> endFrame; // the frame a recorded run stopped at
};

struct InputScriptResult {
    std::optional<InputScript> script;
    std::string error; // "FILE line N: what is wrong"
};

InputScriptResult parseInputScript(std::string_view text, std::string source);
InputScriptResult loadInputScript(const std::string& path);

} // namespace platform
