/*
 * Reads input scripts, one JSON object per line, into the compact tables of an InputScript. Both
 * entry points, one for text in memory and one for a path, feed numbered lines to a ScriptBuilder,
 * which tries each as a header or end line and otherwise as an action. An action becomes an
 * InputScriptLine whose first is an index into the events, drags or texts table, depending on its
 * action. Parsers report a bad line by throwing; the builder turns that into one error, and the
 * whole script is then dropped.
 */
#include "platform/input/input_script.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "platform/assets/json_text.h"

namespace platform {

using nlohmann::json;

namespace {

// Thrown by the line parsers with the reason alone; ScriptBuilder::add catches it and puts the
// source and line number in front.
struct LineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What one script may ask for: a drag of more frames than this is surely a
// typo, and the events of the whole script are played from memory.
constexpr int kMaxDragFrames = 100000;
// Drags count at their full length: one of 100000 frames is 100002 events, so the 40th such drag
// takes a script over the limit.
constexpr std::size_t kMaxScriptEvents = 4000000;
// A line longer than this is no input line (and is never held whole).
constexpr std::size_t kMaxLineBytes = std::size_t(1) << 20;
// What an error line quotes of a text it read.
constexpr std::size_t kMaxQuoted = 120;
// A recorded screen size; larger ones are no screen.
constexpr float kMaxScreenSide = 16384;

double number(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) throw LineError(std::string("missing \"") + key + "\"");
    if (!it->is_number()) throw LineError(std::string("\"") + key + "\" must be a number");
    return it->get<double>();
}

// Callers make sure the key is there first; at() would otherwise throw the JSON library's own
// error instead of a LineError.
Vec2 pair(const json& j, const char* key) {
    const json& v = j.at(key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw LineError(std::string("\"") + key + "\" must be a list of two numbers");
    return {v[0].get<float>(), v[1].get<float>()};
}

// Refusing unknown keys keeps a typo from changing the meaning of a line: with "acton" let
// through, a key line meant as "up" would play as the default press.
void onlyKeys(const json& j, std::initializer_list<const char*> keys) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) throw LineError("unknown key \"" + quoteScriptText(it.key()) + "\"");
    }
}

int pointerId(const json& j) {
    // Looked up with contains first because operator[] on a const json requires the key to exist.
    if (!j.contains("id")) return InputEvent::kMouse;
    const json& v = j["id"];
    if (!v.is_number_integer() || v.get<std::int64_t>() < 0 ||
        v.get<std::int64_t>() > std::numeric_limits<int>::max())
        throw LineError("\"id\" must be a touch number, 0 or more");
    return int(v.get<std::int64_t>());
}

// A pointer line: pixels (x, y) or screen fractions (fx, fy).
void pointerLine(const json& j, InputScriptLine& out, InputScript& script) {
    onlyKeys(j, {"frame", "time", "pointer", "x", "y", "fx", "fy", "id"});
    // A value that is not a string becomes empty text, which ends in the same error as an unknown
    // word.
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
    // Equal flags mean neither pair or a mix of both, and both are refused. A half pair passes
    // here, but number() then reports the missing key: "x" alone fails on "y".
    if (pixels == fractions)
        throw LineError("a pointer line needs either \"x\" and \"y\" or \"fx\" and \"fy\"");
    // Fractions are stored as given, with the flag beside them, and are not turned into pixels
    // here.
    Vec2 p = pixels ? Vec2(number(j, "x"), number(j, "y")) : Vec2(number(j, "fx"), number(j, "fy"));
    out.first = std::uint32_t(script.events.size());
    out.count = 1;
    script.events.push_back({0, InputEvent::pointer(type, p, pointerId(j)), fractions});
}

// A drag: down at `from`, `frames` moves along `drag` (screen fractions), up at the end.
void dragLine(const json& j, InputScriptLine& out, InputScript& script) {
    onlyKeys(j, {"frame", "time", "drag", "from", "frames", "id"});
    ScriptedDrag d;
    d.direction = pair(j, "drag");
    // Without "from" or "frames", the defaults of ScriptedDrag stay in force.
    if (j.contains("from")) d.from = pair(j, "from");
    if (j.contains("frames")) {
        const json& n = j["frames"];
        if (!n.is_number_integer() || n.get<std::int64_t>() < 1 || n.get<std::int64_t>() > kMaxDragFrames)
            throw LineError("\"frames\" must be a whole number from 1 to " + std::to_string(kMaxDragFrames));
        d.frames = int(n.get<std::int64_t>());
    }
    d.pointerId = pointerId(j);
    out.action = ScriptAction::Drag;
    out.first = std::uint32_t(script.drags.size());
    // The moves plus the down and the up: 10 frames make 12 events. The drag itself is stored as a
    // single entry, so a long one takes no more room in the tables than a short one.
    out.count = std::uint32_t(d.frames + 2);
    script.drags.push_back(d);
}

void keyLine(const json& j, InputScriptLine& out, InputScript& script) {
    onlyKeys(j, {"frame", "time", "key", "action"});
    if (!j["key"].is_string()) throw LineError("\"key\" must be a key name");
    auto key = keyFromName(j["key"].get<std::string>());
    if (!key) throw LineError("unknown key \"" + quoteScriptText(j["key"].get<std::string>()) + "\"");
    // A line without an action is a press, which stores a down and an up.
    std::string action = "press";
    if (j.contains("action")) {
        if (!j["action"].is_string()) throw LineError("\"action\" must be \"down\", \"up\" or \"press\"");
        action = j["action"].get<std::string>();
    }
    if (action != "down" && action != "up" && action != "press")
        throw LineError("\"action\" must be \"down\", \"up\" or \"press\"");
    out.first = std::uint32_t(script.events.size());
    if (action == "down" || action == "press")
        script.events.push_back({0, InputEvent::keyEvent(InputEventType::KeyDown, *key)});
    if (action == "up")
        script.events.push_back({0, InputEvent::keyEvent(InputEventType::KeyUp, *key)});
    else if (action == "press")
        script.events.push_back({1, InputEvent::keyEvent(InputEventType::KeyUp, *key)});
    // Taken from the table's growth: 2 for a press, 1 for a lone down or up.
    out.count = std::uint32_t(script.events.size()) - out.first;
}

// A click on a control by path, or a debug command by name.
void textLine(const json& j, const char* key, ScriptAction action, const char* fault, InputScriptLine& out,
              InputScript& script) {
    onlyKeys(j, {"frame", "time", key});
    if (!j[key].is_string() || j[key].get_ref<const std::string&>().empty()) throw LineError(fault);
    // For these actions, first points into texts, not events; textOf relies on the action to tell
    // the two apart.
    out.action = action;
    out.first = std::uint32_t(script.texts.size());
    script.texts.push_back(j[key].get<std::string>());
}

void when(const json& j, InputScriptLine& out) {
    bool hasFrame = j.contains("frame"), hasTime = j.contains("time");
    // Equal flags mean both or neither, so exactly one of the two must be given.
    if (hasFrame == hasTime) throw LineError("needs either \"frame\" or \"time\"");
    out.byFrame = hasFrame;
    if (hasFrame) {
        if (!j["frame"].is_number_integer() || j["frame"].get<std::int64_t>() < 0)
            throw LineError("\"frame\" must be a whole number, 0 or more");
        out.frame = j["frame"].get<std::int64_t>();
    } else {
        double t = number(j, "time");
        // Negated so that a NaN, which fails every comparison, would be refused as well.
        if (!(t >= 0)) throw LineError("\"time\" must be 0 or more");
        out.time = t;
    }
}

// Header lines: {"seed": N, "screen": [w, h], "dt": S, "scene": FILE} and the record's last
// line {"frame": N, "end": true}. A header without "dt" or "scene" leaves them to the command line.
bool headerLine(const json& j, InputScript& script) {
    // Either key marks a header, but "dt" or "scene" alone does not: {"dt": 0.02} goes on to be
    // read as an action and fails for want of a frame or time. A header is accepted on any line,
    // and a later value replaces an earlier one.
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
            // The JSON library keeps whole numbers without a minus sign as unsigned, so -1 and 1.5
            // both fail here, and the full 64-bit range is accepted.
            if (!j["seed"].is_number_unsigned())
                throw LineError("\"seed\" must be a whole number, 0 or more");
            script.seed = j["seed"].get<std::uint64_t>();
        }
        if (j.contains("screen")) {
            Vec2 s = pair(j, "screen");
            if (!(s.x >= 1 && s.y >= 1 && s.x <= kMaxScreenSide && s.y <= kMaxScreenSide))
                throw LineError("\"screen\" must be from 1 by 1 to 16384 by 16384");
            // The range check above keeps the casts within int. Fractions are cut off: 800.5
            // becomes 800.
            script.screen = Vec2i(int(s.x), int(s.y));
        }
        return true;
    }
    if (j.contains("end")) {
        onlyKeys(j, {"frame", "end"});
        if (!j["end"].is_boolean() || !j.contains("frame") || !j["frame"].is_number_integer() ||
            j["frame"].get<std::int64_t>() < 0)
            throw LineError("an end line is {\"frame\": N, \"end\": true}");
        // "end": false is a valid line that sets nothing.
        if (j["end"].get<bool>()) script.endFrame = j["frame"].get<std::int64_t>();
        return true;
    }
    // Neither kind of header, so add goes on to read the line as an action.
    return false;
}

// Builds a script line by line; the first bad line ends it with an error.
class ScriptBuilder {
public:
    explicit ScriptBuilder(std::string source) { script_.source = std::move(source); }

    // False, with the error set, when the line is not a script line.
    bool add(std::string_view raw, int lineNo) {
        // With \r in the set, a blank line in a file with CRLF breaks is skipped too. Skipped
        // lines still use up a line number, so errors point at the right place.
        std::size_t first = raw.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || raw[first] == '#') return true;
        try {
            json j;
            try {
                j = parseJsonText(raw);
            } catch (const JsonTextError& e) {
                throw LineError("not a JSON object: " + e.reason);
            }
            if (!j.is_object()) throw LineError("not a JSON object");
            // The header test goes first because an end line also has "frame" and would otherwise
            // be taken for an action without a kind.
            if (!headerLine(j, script_)) actionLine(j, lineNo);
        } catch (const std::exception& e) {
            return fail(lineNo, e.what());
        }
        return true;
    }
    // Public because the loader also reports a line that was too long to be passed to add.
    bool fail(int lineNo, const std::string& why) {
        error_ = script_.source + " line " + std::to_string(lineNo) + ": " + why;
        return false;
    }
    void reserve(std::size_t lines) {
        script_.lines.reserve(lines);
        // One event per line is an estimate: a press stores two, so the table may still grow.
        script_.events.reserve(lines);
    }
    InputScriptResult result() {
        // One error discards all that was parsed, so a caller gets either a complete script or a
        // message, not a part of a script.
        if (!error_.empty()) return {std::nullopt, std::move(error_)};
        // The tables were reserved by line count, comments and blank lines included, so the spare
        // room is given back.
        script_.lines.shrink_to_fit();
        script_.events.shrink_to_fit();
        // The script is moved out, so a builder gives its result once.
        return {std::move(script_), {}};
    }

private:
    void actionLine(const json& j, int lineNo) {
        InputScriptLine line;
        line.line = lineNo;
        when(j, line);
        // A line that mixes kinds goes to the first match, whose key check then refuses the other:
        // "pointer" with "key" fails on "key".
        if (j.contains("pointer"))
            pointerLine(j, line, script_);
        else if (j.contains("drag"))
            dragLine(j, line, script_);
        else if (j.contains("key"))
            keyLine(j, line, script_);
        else if (j.contains("click"))
            textLine(j, "click", ScriptAction::Click, "\"click\" must be an object path", line, script_);
        else if (j.contains("debug"))
            textLine(j, "debug", ScriptAction::Debug, "\"debug\" must be a debug command's name", line,
                     script_);
        else
            throw LineError("needs one of \"pointer\", \"drag\", \"key\", \"click\" or \"debug\"");
        // Pointer and key lines leave the action at its default and are counted as Events; clicks
        // and debug commands add nothing.
        events_ += line.action == ScriptAction::Events || line.action == ScriptAction::Drag ? line.count : 0;
        if (events_ > kMaxScriptEvents)
            throw LineError("the script asks for more than " + std::to_string(kMaxScriptEvents) +
                            " input events");
        script_.lines.push_back(line);
    }

    InputScript script_;
    std::size_t events_ = 0;
    std::string error_;
};

// Lines of a file, read in blocks; a line is held only while it is parsed.
class LineReader {
public:
    explicit LineReader(std::FILE* file) : file_(file) {}
    // The next line (without its break) in `line`; false at the end of the
    // file or when a line is longer than kMaxLineBytes (`tooLong`).
    bool next(std::string& line) {
        line.clear();
        if (done_) return false;
        while (true) {
            // The block is refilled only when used up, so a line that crosses a block boundary is
            // put together from several pieces.
            if (at_ == size_) {
                size_ = std::fread(block_, 1, sizeof block_, file_);
                at_ = 0;
                if (size_ == 0) {
                    done_ = true;
                    return !line.empty(); // a last line without a break
                }
            }
            const char* start = block_ + at_;
            const void* found = std::memchr(start, '\n', size_ - at_);
            const std::size_t n = found ? std::size_t(static_cast<const char*>(found) - start) : size_ - at_;
            // Checked before appending, so the text held stays within the limit: 1048576 bytes
            // pass, one more does not.
            if (line.size() + n > kMaxLineBytes) {
                // done_ makes later calls return false as well, and tooLong lets the caller tell
                // this from the end of the file.
                tooLong = done_ = true;
                return false;
            }
            line.append(start, n);
            at_ += n;
            if (found) {
                // Steps over the line break, which is not part of the returned text.
                ++at_;
                return true;
            }
        }
    }
    bool tooLong = false;

private:
    std::FILE* file_;
    char block_[1 << 16];
    std::size_t at_ = 0, size_ = 0;
    bool done_ = false;
};

// Lines in a regular file, counted in one pass, so the tables are made once
// at their size (a pipe is read once only, and its tables grow as they go).
std::size_t countLines(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    // Zero just reserves nothing; the loader opens the file itself and reports a failure there.
    if (!file) return 0;
    char block[1 << 16];
    std::size_t lines = 0, n;
    while ((n = std::fread(block, 1, sizeof block, file.get())) > 0)
        for (std::size_t i = 0; i < n; ++i) lines += block[i] == '\n';
    // One more than the breaks, for a last line without one: "a\nb" has one break and two lines.
    return lines + 1;
}

} // namespace

std::string quoteScriptText(std::string_view text) {
    if (text.size() <= kMaxQuoted) return std::string(text);
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to the byte that
    // starts it. For a three-byte character at bytes 119 to 121, the cut goes from 120 to 119 and
    // the character is left out whole.
    std::size_t cut = kMaxQuoted;
    // Whole UTF-8 characters only.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "\u2026";
}

const std::string& InputScript::textOf(const InputScriptLine& line) const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    // Checked before indexing, since for other actions first belongs to another table and could
    // lie outside texts.
    const bool hasText = line.action == ScriptAction::Click || line.action == ScriptAction::Debug;
    return hasText ? texts[line.first] : none;
}

std::size_t InputScript::eventCount() const {
    // Sums the lines' counts, so a drag weighs in with its moves, down and up although it is
    // stored once.
    std::size_t n = 0;
    for (const InputScriptLine& line : lines)
        if (line.action == ScriptAction::Events || line.action == ScriptAction::Drag) n += line.count;
    return n;
}

InputScriptResult parseInputScript(std::string_view text, std::string source) {
    ScriptBuilder builder(std::move(source));
    std::size_t start = 0;
    int lineNo = 0;
    // Using <= lets empty text, or the end after a final break, pass through as one blank line,
    // which add skips. Empty text therefore gives an empty script, not an error.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (!builder.add(text.substr(start, end - start), ++lineNo)) break;
        if (end == text.size()) break;
        start = end + 1;
    }
    return builder.result();
}

InputScriptResult loadInputScript(const std::string& path) {
    struct stat info {};
    // The path's kind is settled before it is opened, so a directory or device gets its own
    // message.
    if (::stat(path.c_str(), &info) != 0) return {std::nullopt, path + ": cannot read the file"};
    if (S_ISDIR(info.st_mode)) return {std::nullopt, path + ": is a directory, not a file"};
    // Pipes are read like files; devices and sockets are not files at all.
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode))
        return {std::nullopt, path + ": is not a regular file"};
    ScriptBuilder builder(path);
    if (S_ISREG(info.st_mode)) builder.reserve(countLines(path));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return {std::nullopt, path + ": cannot read the file"};
    LineReader reader(file.get());
    std::string line;
    int lineNo = 0;
    while (reader.next(line))
        if (!builder.add(line, ++lineNo)) return builder.result();
    // lineNo counts the lines handed to add, and the long one never got there, so it is the next
    // number.
    if (reader.tooLong) builder.fail(lineNo + 1, "longer than " + std::to_string(kMaxLineBytes) + " bytes");
    return builder.result();
}

} // namespace platform
