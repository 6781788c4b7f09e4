#pragma once
// Takes raw input events (from the window, a script or a replay) and, once a
// frame in the input hook, freezes them into that frame's InputState. It also
// routes presses of the primary pointer to interface controls: a press that
// starts on a control goes to it (a click when released over it) and is not
// reported as a pointer press, so drag handlers do not see it.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/input/input_event.h"
#include "platform/input/input_recorder.h"
#include "platform/input/input_script.h"
#include "platform/input/input_state.h"

namespace platform {

class World;
class Selectable;

class InputSystem : public System {
public:
    explicit InputSystem(World& world) : world_(world) {}
    ~InputSystem() override;

    // A raw event for the next frame.
    void queue(const InputEvent& event) { queued_.push_back(event); }
    // Plays a script (or a replay) from the next frame on, alongside raw events.
    void play(InputScript script);
    bool scriptFinished() const;
    // Records every frame's raw events from now on.
    void record(std::unique_ptr<InputRecorder> recorder) { recorder_ = std::move(recorder); }
    InputRecorder* recorder() { return recorder_.get(); }
    // Writes the record's end line now (the run is stopping).
    void finishRecording();

    void pollInput() override;

    const InputState& state() const { return state_; }
    // An interface element is under the primary pointer (worked out on first
    // asking in a frame: hit testing walks the canvases).
    bool isPointerOverUi();
    // The control the primary pointer's current press went to, if any (for
    // a pressed look).
    Selectable* pressedControl() const;
    // Frames whose input has been taken so far.
    std::int64_t frameIndex() const { return frame_; }

private:
    void scheduleScriptLines();
    void apply(const InputEvent& e);
    void primaryPointer(const InputEvent& e);

    World& world_;
    std::vector<InputEvent> queued_;
    InputState state_;
    std::int64_t frame_ = 0;
    std::int64_t overUiFrame_ = -1;
    bool overUi_ = false;

    InputScript script_;
    bool hasScript_ = false;
    std::size_t nextFrameLine_ = 0;
    std::size_t nextTimeLine_ = 0;
    std::vector<std::uint32_t> frameOrder_, timeOrder_; // script line indices by when they fire
    std::multimap<std::int64_t, std::pair<std::size_t, ScriptedEvent>> pending_; // by frame
    std::unique_ptr<InputRecorder> recorder_;

    // The primary pointer: the mouse, or the first touch (until it lifts).
    int primaryId_ = InputEvent::kMouse;
    bool primaryPressed_ = false;
    bool pressTaken_ = false;
    Ref<Selectable> pressedControl_;
    std::map<int, Touch> touches_;
};

} // namespace platform
