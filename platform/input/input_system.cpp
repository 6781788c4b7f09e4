/*
 * Merges script events with queued raw events once a frame and turns them into the InputState that
 * the rest of the frame reads. pollInput drives it: it clears last frame's flags, fires due script
 * lines into pending_, collects the events due now, hands them to the recorder, applies them in
 * order and then advances frame_. apply handles keys and touches and passes the primary pointer's
 * events to primaryPointer, which decides whether a press belongs to a control or is reported in
 * the state.
 */
#include "platform/input/input_system.h"

#include <algorithm>

#include "platform/core/console.h"
#include "platform/core/debug_commands.h"
#include "platform/core/world.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_raycast.h"

namespace platform {

InputSystem::~InputSystem() {
    finishRecording();
}

void InputSystem::finishRecording() {
    if (recorder_) recorder_->finish(frame_);
}

void InputSystem::play(InputScript script) {
    script_ = std::move(script);
    hasScript_ = true;
    nextFrameLine_ = nextTimeLine_ = 0;
    frameOrder_.clear();
    timeOrder_.clear();
    // Frames and seconds cannot be ordered against each other, so each kind gets its own index
    // list and cursor. Frames 30, 10, 10 in file order become indices 1, 2, 0.
    for (std::size_t i = 0; i < script_.lines.size(); ++i)
        (script_.lines[i].byFrame ? frameOrder_ : timeOrder_).push_back(std::uint32_t(i));
    // Stable: lines with the same frame or time keep their file order.
    std::stable_sort(frameOrder_.begin(), frameOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
        return script_.lines[a].frame < script_.lines[b].frame;
    });
    std::stable_sort(timeOrder_.begin(), timeOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
        return script_.lines[a].time < script_.lines[b].time;
    });
}

// Having fired the last line is not enough: a drag leaves moves and its release in pending_ for
// later frames.
bool InputSystem::scriptFinished() const {
    return !hasScript_ ||
           (nextFrameLine_ >= frameOrder_.size() && nextTimeLine_ >= timeOrder_.size() && pending_.empty());
}

void InputSystem::scheduleScriptLines() {
    if (!hasScript_) return;
    const double now = world_.clock().time();
    auto fire = [&](std::size_t index) {
        const InputScriptLine& line = script_.lines[index];
        script_.forEachEvent(line, [&](const ScriptedEvent& e) {
            // A drag of 10 frames fired at frame 100 puts its down at key 100, its moves at 101 to
            // 110 and its up at 110. The multimap keeps equal keys in insertion order, so the up
            // follows the last move.
            pending_.insert({frame_ + e.frameOffset, {index, e}});
        });
        std::string where = script_.source + " line " + std::to_string(line.line);
        const std::string& text = script_.textOf(line);
        if (line.action == ScriptAction::Debug && !DebugCommands::run(text))
            Console::error(where + ": no debug command \"" + quoteScriptText(text) + "\"");
        if (line.action != ScriptAction::Click) return;
        // A click on a control by path: a press and release at its centre,
        // through the same path as a player's click.
        Object* target = world_.find(text);
        Selectable* control = target ? target->getComponent<Selectable>() : nullptr;
        Vec2 point;
        if (!control) {
            Console::error(where + ": no control at " + quoteScriptText(text));
        } else if (!screenCenterOf(*control, point)) {
            Console::error(where + ": " + quoteScriptText(text) + " is not on the screen");
        } else {
            // Being covered does not stop the click: the press is still queued and goes to
            // whatever hit testing finds at that point.
            if (controlAt(world_, point) != control)
                Console::warning(where + ": " + quoteScriptText(text) + " is covered");
            pending_.insert({frame_, {index, {0, InputEvent::pointer(InputEventType::PointerDown, point)}}});
            pending_.insert({frame_, {index, {0, InputEvent::pointer(InputEventType::PointerUp, point)}}});
        }
    };
    while (nextFrameLine_ < frameOrder_.size() && script_.lines[frameOrder_[nextFrameLine_]].frame <= frame_)
        fire(frameOrder_[nextFrameLine_++]);
    // The small tolerance absorbs rounding in the clock: ten steps of 0.1 sum to just under 1.0,
    // and a line at 1.0 still fires then.
    while (nextTimeLine_ < timeOrder_.size() && script_.lines[timeOrder_[nextTimeLine_]].time <= now + 1e-9)
        fire(timeOrder_[nextTimeLine_++]);
}

void InputSystem::pollInput() {
    // A new frame: per-frame flags clear, ended touches go, the rest stand still.
    state_.pointerDown = state_.pointerUp = false;
    state_.keysDown.reset();
    state_.keysUp.reset();
    for (auto it = touches_.begin(); it != touches_.end();) {
        if (it->second.phase == TouchPhase::Ended) {
            it = touches_.erase(it);
        } else {
            it->second.phase = TouchPhase::Stationary;
            it->second.deltaPosition = {0, 0};
            ++it;
        }
    }

    scheduleScriptLines();
    std::vector<InputEvent> events;
    while (!pending_.empty() && pending_.begin()->first <= frame_) {
        ScriptedEvent e = pending_.begin()->second.second;
        pending_.erase(pending_.begin());
        // Scaled at play time with the current screen size: 0.5 across a 1920 pixel wide screen
        // becomes 960. This comes before writeFrame, so the recorder is handed pixels.
        if (e.fractional) e.event.position *= Vec2(float(Screen::width()), float(Screen::height()));
        events.push_back(e.event);
    }
    events.insert(events.end(), queued_.begin(), queued_.end());
    queued_.clear();

    if (recorder_) recorder_->writeFrame(frame_, events);
    for (const InputEvent& e : events) apply(e);

    // A press and release within one poll, off any control, gives pointerDown and pointerUp
    // together with pointerHeld false.
    state_.pointerHeld = primaryPressed_ && !pressTaken_;
    state_.pointerPressTakenByUi = pressTaken_;
    state_.touches.clear();
    for (auto& [id, t] : touches_) state_.touches.push_back(t);
    ++frame_;
}

Selectable* InputSystem::pressedControl() const {
    return primaryPressed_ ? pressedControl_.get() : nullptr;
}

bool InputSystem::isPointerOverUi() {
    // frame_ advances only in pollInput, so later calls before the next poll reuse the answer; the
    // initial -1 matches no frame.
    if (overUiFrame_ != frame_) {
        overUiFrame_ = frame_;
        overUi_ = isOverUi(world_, state_.pointerPosition);
    }
    return overUi_;
}

void InputSystem::apply(const InputEvent& e) {
    switch (e.type) {
    case InputEventType::KeyDown: {
        auto k = std::size_t(e.key);
        // Repeated downs of a held key are dropped, so keysDown marks only the change from up to
        // down.
        if (e.key == Key::None || k >= state_.keysHeld.size() || state_.keysHeld[k]) return;
        state_.keysHeld.set(k);
        state_.keysDown.set(k);
        return;
    }
    case InputEventType::KeyUp: {
        auto k = std::size_t(e.key);
        if (e.key == Key::None || k >= state_.keysHeld.size() || !state_.keysHeld[k]) return;
        state_.keysHeld.reset(k);
        state_.keysUp.set(k);
        return;
    }
    default:
        break;
    }
    if (e.pointerId != InputEvent::kMouse) {
        auto it = touches_.find(e.pointerId);
        if (e.type == InputEventType::PointerDown) {
            if (touches_.empty() || !primaryPressed_) primaryId_ = e.pointerId;
            touches_[e.pointerId] = {e.pointerId, e.position, {0, 0}, TouchPhase::Began};
        } else if (it == touches_.end()) {
            return; // a move or lift of a touch that never began
        } else {
            // Deltas add up over the frame's events: moves from 100 to 110 to 125 give 25. Began
            // outranks Moved, so a touch that starts and moves in one frame still reads as Began.
            it->second.deltaPosition += e.position - it->second.position;
            it->second.position = e.position;
            if (e.type == InputEventType::PointerUp)
                it->second.phase = TouchPhase::Ended;
            else if (it->second.phase != TouchPhase::Began)
                it->second.phase = TouchPhase::Moved;
        }
        if (e.pointerId != primaryId_) return;
    } else if (primaryId_ != InputEvent::kMouse) {
        if (primaryPressed_) return; // a touch holds the primary pointer
        primaryId_ = InputEvent::kMouse;
    }
    primaryPointer(e);
}

void InputSystem::primaryPointer(const InputEvent& e) {
    state_.pointerPosition = e.position;
    if (e.type == InputEventType::PointerDown) {
        if (primaryPressed_) return;
        primaryPressed_ = true;
        Selectable* control = controlAt(world_, e.position);
        pressTaken_ = control != nullptr;
        pressedControl_ = control;
        if (!pressTaken_) state_.pointerDown = true;
    } else if (e.type == InputEventType::PointerUp) {
        if (!primaryPressed_) return;
        // Cleared before click runs, so a handler that asks for pressedControl gets null.
        // pressTaken_ stays set until the next press, which lets pollInput report the just ended
        // press as taken.
        primaryPressed_ = false;
        if (pressTaken_) {
            // A click only when released over the control the press began on.
            Selectable* control = pressedControl_.get();
            if (control && controlAt(world_, e.position) == control) control->click();
            pressedControl_.reset();
        } else {
            state_.pointerUp = true;
        }
    }
}

} // namespace platform
