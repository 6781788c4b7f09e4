#include "platform/input/input_script.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/assets/json_text.h"

namespace platform {

using nlohmann::json;

namespace {

struct LineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What one script may ask for: a drag of more frames than this is surely a
// typo, and the events of the whole script are held in memory.
constexpr int kMaxDragFrames = 100000;
constexpr std::size_t kMaxScriptEvents = 4000000;
// A recorded screen size; larger ones are no screen.
constexpr float kMaxScreenSide = 16384;

double number(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) throw LineError(std::string("missing \"") + key + "\"");
    if (!it->is_number()) throw LineError(std::string("\"") + key + "\" must be a number");
    return it->get<double>();
}

Vec2 pair(const json& j, const char* key) {
    const json& v = j.at(key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw LineError(std::string("\"") + key + "\" must be a list of two numbers");
    return {v[0].get<float>(), v[1].get<float>()};
}

void onlyKeys(const json& j, std::initializer_list<const char*> keys) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) throw LineError("unknown key \"" + it.key() + "\"");
    }
}

int pointerId(const json& j) {
    if (!j.contains("id")) return InputEvent::kMouse;
    const json& v = j["id"];
    if (!v.is_number_integer() || v.get<std::int64_t>() < 0 ||
        v.get<std::int64_t>() > std::numeric_limits<int>::max())
        throw LineError("\"id\" must be a touch number, 0 or more");
    return int(v.get<std::int64_t>());
}

// A pointer line: pixels (x, y) or screen fractions (fx, fy).
void pointerLine(const json& j, InputScriptLine& out) {
    onlyKeys(j, {"frame", "time", "pointer", "x", "y", "fx", "fy", "id"});
    std::string action = j["pointer"].is_string() ? j["pointer"].get<std::string>() : "";
    InputEventType type;
    if (action == "down")
        type = InputEventType::PointerDown;
    else if (action == "move")
        type = InputEventType::PointerMove;
    else if (action == "up")
        type = InputEventType::PointerUp;
    else
        throw LineError("\"pointer\" must be \"down\", \"move\" or \"up\"");
    bool pixels = j.contains("x") || j.contains("y");
    bool fractions = j.contains("fx") || j.contains("fy");
    if (pixels == fractions)
        throw LineError("a pointer line needs either \"x\" and \"y\" or \"fx\" and \"fy\"");
    Vec2 p = pixels ? Vec2(number(j, "x"), number(j, "y")) : Vec2(number(j, "fx"), number(j, "fy"));
    out.events.push_back({0, InputEvent::pointer(type, p, pointerId(j)), fractions});
}

// A drag: down at `from`, `frames` moves along `drag` (screen fractions), up at the end.
void dragLine(const json& j, InputScriptLine& out) {
    onlyKeys(j, {"frame", "time", "drag", "from", "frames", "id"});
    Vec2 dir = pair(j, "drag");
    Vec2 from = j.contains("from") ? pair(j, "from") : Vec2(0.5f, 0.5f);
    int frames = 10;
    if (j.contains("frames")) {
        const json& n = j["frames"];
        if (!n.is_number_integer() || n.get<std::int64_t>() < 1 || n.get<std::int64_t>() > kMaxDragFrames)
            throw LineError("\"frames\" must be a whole number from 1 to " + std::to_string(kMaxDragFrames));
        frames = int(n.get<std::int64_t>());
    }
    int id = pointerId(j);
    out.events.push_back({0, InputEvent::pointer(InputEventType::PointerDown, from, id), true});
    for (int f = 1; f <= frames; ++f)
        out.events.push_back(
            {f, InputEvent::pointer(InputEventType::PointerMove, from + dir * (float(f) / float(frames)), id),
             true});
    out.events.push_back({frames, InputEvent::pointer(InputEventType::PointerUp, from + dir, id), true});
}

void keyLine(const json& j, InputScriptLine& out) {
    onlyKeys(j, {"frame", "time", "key", "action"});
    if (!j["key"].is_string()) throw LineError("\"key\" must be a key name");
    auto key = keyFromName(j["key"].get<std::string>());
    if (!key) throw LineError("unknown key \"" + j["key"].get<std::string>() + "\"");
    std::string action = "press";
    if (j.contains("action")) {
        if (!j["action"].is_string()) throw LineError("\"action\" must be \"down\", \"up\" or \"press\"");
        action = j["action"].get<std::string>();
    }
    if (action == "down" || action == "press")
        out.events.push_back({0, InputEvent::keyEvent(InputEventType::KeyDown, *key)});
    if (action == "up")
        out.events.push_back({0, InputEvent::keyEvent(InputEventType::KeyUp, *key)});
    else if (action == "press")
        out.events.push_back({1, InputEvent::keyEvent(InputEventType::KeyUp, *key)});
    else if (action != "down")
        throw LineError("\"action\" must be \"down\", \"up\" or \"press\"");
}

void when(const json& j, InputScriptLine& out) {
    bool hasFrame = j.contains("frame"), hasTime = j.contains("time");
    if (hasFrame == hasTime) throw LineError("needs either \"frame\" or \"time\"");
    if (hasFrame) {
        if (!j["frame"].is_number_integer() || j["frame"].get<std::int64_t>() < 0)
            throw LineError("\"frame\" must be a whole number, 0 or more");
        out.frame = j["frame"].get<std::int64_t>();
    } else {
        double t = number(j, "time");
        if (!(t >= 0)) throw LineError("\"time\" must be 0 or more");
        out.time = t;
    }
}

// Header lines: {"seed": N, "screen": [w, h], "dt": S, "scene": FILE} and the record's last
// line {"frame": N, "end": true}. A header without "dt" or "scene" leaves them to the command line.
bool headerLine(const json& j, InputScript& script) {
    if (j.contains("seed") || j.contains("screen")) {
        onlyKeys(j, {"seed", "screen", "dt", "scene"});
        if (j.contains("dt")) {
            const double dt = number(j, "dt");
            if (!(dt > 0 && dt <= 1))
                throw LineError("\"dt\" must be a frame time in seconds above 0 and at most 1");
            script.frameTime = float(dt);
        }
        if (j.contains("scene")) {
            if (!j["scene"].is_string())
                throw LineError("\"scene\" must be a file name, or empty for the game's own");
            script.scene = j["scene"].get<std::string>();
        }
        if (j.contains("seed")) {
            if (!j["seed"].is_number_unsigned())
                throw LineError("\"seed\" must be a whole number, 0 or more");
            script.seed = j["seed"].get<std::uint64_t>();
        }
        if (j.contains("screen")) {
            Vec2 s = pair(j, "screen");
            if (!(s.x >= 1 && s.y >= 1 && s.x <= kMaxScreenSide && s.y <= kMaxScreenSide))
                throw LineError("\"screen\" must be from 1 by 1 to 16384 by 16384");
            script.screen = Vec2i(int(s.x), int(s.y));
        }
        return true;
    }
    if (j.contains("end")) {
        onlyKeys(j, {"frame", "end"});
        if (!j["end"].is_boolean() || !j.contains("frame") || !j["frame"].is_number_integer() ||
            j["frame"].get<std::int64_t>() < 0)
            throw LineError("an end line is {\"frame\": N, \"end\": true}");
        if (j["end"].get<bool>()) script.endFrame = j["frame"].get<std::int64_t>();
        return true;
    }
    return false;
}

} // namespace

InputScriptResult parseInputScript(std::string_view text, std::string source) {
    InputScript script;
    script.source = source;
    std::size_t start = 0;
    std::size_t events = 0;
    int lineNo = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        std::size_t first = raw.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || raw[first] == '#') {
            if (end == text.size()) break;
            continue;
        }
        try {
            json j;
            try {
                j = parseJsonText(raw);
            } catch (const JsonTextError& e) {
                throw LineError("not a JSON object: " + e.reason);
            }
            if (!j.is_object()) throw LineError("not a JSON object");
            if (!headerLine(j, script)) {
                InputScriptLine line;
                line.line = lineNo;
                when(j, line);
                if (j.contains("pointer"))
                    pointerLine(j, line);
                else if (j.contains("drag"))
                    dragLine(j, line);
                else if (j.contains("key"))
                    keyLine(j, line);
                else if (j.contains("click")) {
                    onlyKeys(j, {"frame", "time", "click"});
                    if (!j["click"].is_string() || j["click"].get<std::string>().empty())
                        throw LineError("\"click\" must be an object path");
                    line.clickPath = j["click"].get<std::string>();
                } else if (j.contains("debug")) {
                    onlyKeys(j, {"frame", "time", "debug"});
                    if (!j["debug"].is_string() || j["debug"].get<std::string>().empty())
                        throw LineError("\"debug\" must be a debug command's name");
                    line.debugCommand = j["debug"].get<std::string>();
                } else
                    throw LineError("needs one of \"pointer\", \"drag\", \"key\", \"click\" or \"debug\"");
                events += line.events.size();
                if (events > kMaxScriptEvents)
                    throw LineError("the script asks for more than " + std::to_string(kMaxScriptEvents) +
                                    " input events");
                script.lines.push_back(std::move(line));
            }
        } catch (const std::exception& e) {
            return {std::nullopt, source + " line " + std::to_string(lineNo) + ": " + e.what()};
        }
        if (end == text.size()) break;
    }
    return {std::move(script), {}};
}

InputScriptResult loadInputScript(const std::string& path) {
    std::string text, why;
    if (!readJsonFile(path, text, why)) return {std::nullopt, path + ": " + why};
    return parseInputScript(text, path);
}

} // namespace platform
