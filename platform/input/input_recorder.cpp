/*
 * Turns a run's raw input into lines of JSON that the script reader accepts. open writes the
 * header, writeFrame adds a line for each event, and finish closes the record with the stopping
 * frame, called by the owner or else by the destructor. Positions are written as pixels, so they
 * make sense only with the screen size in the header.
 */
#include "platform/input/input_recorder.h"

#include <nlohmann/json.hpp>

#include "platform/core/format.h"
#include "platform/ui/screen.h"

namespace platform {

using nlohmann::json;

std::unique_ptr<InputRecorder> InputRecorder::open(const std::string& path, const RecordHeader& h,
                                                   std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path + ": cannot be written";
        return nullptr;
    }
    // The frame time as its shortest text, so it reads back to the same float.
    json header{{"seed", h.seed},
                {"screen", {Screen::width(), Screen::height()}},
                {"dt", json::parse(formatFloat(h.frameTime))},
                {"scene", h.scene}};
    out << header.dump() << '\n';
    out.flush();
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<InputRecorder>(new InputRecorder(std::move(out)));
}

InputRecorder::~InputRecorder() {
    // The end frame is one past the last frame written: 41 gives 42, and a recorder that saw no
    // frame goes from -1 to 0.
    if (!finished_) finish(lastFrame_ + 1);
}

void InputRecorder::writeFrame(std::int64_t frame, const std::vector<InputEvent>& events) {
    // Set before the early return, so frames without events still move the end line forward.
    lastFrame_ = frame;
    if (events.empty()) return;
    for (const InputEvent& e : events) {
        json j{{"frame", frame}};
        switch (e.type) {
        case InputEventType::PointerDown:
            j["pointer"] = "down";
            break;
        case InputEventType::PointerMove:
            j["pointer"] = "move";
            break;
        case InputEventType::PointerUp:
            j["pointer"] = "up";
            break;
        case InputEventType::KeyDown:
            j["key"] = keyName(e.key);
            j["action"] = "down";
            break;
        case InputEventType::KeyUp:
            j["key"] = keyName(e.key);
            j["action"] = "up";
            break;
        }
        if (e.type == InputEventType::PointerDown || e.type == InputEventType::PointerMove ||
            e.type == InputEventType::PointerUp) {
            j["x"] = e.position.x;
            j["y"] = e.position.y;
            // A line without an id reads back as the mouse, so only touches need one.
            if (e.pointerId != InputEvent::kMouse) j["id"] = e.pointerId;
        }
        out_ << j.dump() << '\n';
    }
    // Flushed each frame, so a run that stops abruptly still leaves its record.
    out_.flush();
}

void InputRecorder::finish(std::int64_t frames) {
    if (finished_) return;
    finished_ = true;
    out_ << json{{"frame", frames}, {"end", true}}.dump() << '\n';
    out_.flush();
}

} // namespace platform
