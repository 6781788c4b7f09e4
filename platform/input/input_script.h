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

// A drag as written (screen fractions): down at `from`, `frames` moves along
// `direction`, up at the end. Its events are made when the line fires.
struct ScriptedDrag {
    Vec2 from{0.5f, 0.5f};
    Vec2 direction{0, 0};
    int frames = 10;
    int pointerId = InputEvent::kMouse;
};

// What a line does when it fires.
enum class ScriptAction : std::uint8_t { Events, Drag, Click, Debug };

// One line, held compactly: a long script costs about as much memory as its
// file. What it does lives in the script's shared tables (see InputScript).
struct InputScriptLine {
    int line = 0;        // 1-based line number in the file
    bool byFrame = true; // fires at `frame`, else at `time` seconds
    ScriptAction action = ScriptAction::Events;
    std::int64_t frame = 0;
    double time = 0;
    // Events: `count` events from `first` in `events`; Drag: `drags[first]`;
    // Click (an object path) and Debug (a command's name): `texts[first]`.
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct InputScript {
    std::string source; // the file name, for messages
    std::vector<InputScriptLine> lines;
    std::vector<ScriptedEvent> events;
    std::vector<ScriptedDrag> drags;
    std::vector<std::string> texts;
    std::optional<std::uint64_t> seed;
    std::optional<Vec2i> screen;          // the screen size of a recorded run
    std::optional<float> frameTime;       // the frame time a recorded run stepped
    std::optional<std::string> scene;     // the scene file it started with; empty: the game's own
    std::optional<std::int64_t> endFrame; // the frame a recorded run stopped at

    // The pointer and key events of a line, drags made out in full.
    template <class F> void forEachEvent(const InputScriptLine& line, F&& fn) const {
        if (line.action == ScriptAction::Events)
            for (std::uint32_t i = 0; i < line.count; ++i) fn(events[line.first + i]);
        else if (line.action == ScriptAction::Drag)
            dragEvents(drags[line.first], fn);
    }
    // The click path or debug command of a line; empty for other lines.
    const std::string& textOf(const InputScriptLine& line) const;
    // Events of every line (a drag counts its moves).
    std::size_t eventCount() const;

    template <class F> static void dragEvents(const ScriptedDrag& d, F&& fn) {
        fn(ScriptedEvent{0, InputEvent::pointer(InputEventType::PointerDown, d.from, d.pointerId), true});
        for (int f = 1; f <= d.frames; ++f)
            fn(ScriptedEvent{f,
                             InputEvent::pointer(InputEventType::PointerMove,
                                                 d.from + d.direction * (float(f) / float(d.frames)),
                                                 d.pointerId),
                             true});
        fn(ScriptedEvent{d.frames,
                         InputEvent::pointer(InputEventType::PointerUp, d.from + d.direction, d.pointerId),
                         true});
    }
};

struct InputScriptResult {
    std::optional<InputScript> script;
    std::string error; // "FILE line N: what is wrong"
};

// A text read from a script, as an error line quotes it: at most 120
// characters, then "…".
std::string quoteScriptText(std::string_view text);

// Parses a whole script held in memory.
InputScriptResult parseInputScript(std::string_view text, std::string source);
// Reads a script file line by line, never holding the whole text; a line
// longer than 1 MiB is an error.
InputScriptResult loadInputScript(const std::string& path);

} // namespace platform
