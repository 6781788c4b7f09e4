/*
 * Carries the input options from the command line to the running world. prepareInput reads the
 * script or replay into an InputPlan, settleRunSettings merges a replay's recorded settings with
 * the given flags, applyReplaySettings puts the seed and screen size into effect, and startInput
 * hands the recorder and the script to the InputSystem. prepareInput comes first, since the others
 * work on the plan it fills, and startInput comes last, since it empties the plan's script.
 */
#include "platform/input/input_run.h"

#include <filesystem>
#include <utility>

#include "platform/core/format.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/screen.h"

namespace platform {

bool prepareInput(const InputRunOptions& o, InputPlan& plan, std::string& error) {
    plan = {};
    if (!o.inputScript.empty() && !o.replayPath.empty()) {
        error = "--input and --replay cannot be used together";
        return false;
    }
    // At most one of the two paths is set by now; with neither, the plan carries no script.
    const std::string& path = o.replayPath.empty() ? o.inputScript : o.replayPath;
    if (!path.empty()) {
        InputScriptResult r = loadInputScript(path);
        if (!r.script) {
            error = r.error;
            return false;
        }
        plan.replay = !o.replayPath.empty();
        // Header values reach the plan's own fields for a replay alone, not for an --input script.
        // They are copied before the script is moved below.
        if (plan.replay) {
            plan.replayPath = o.replayPath;
            plan.seed = r.script->seed;
            plan.screen = r.script->screen;
            plan.frameTime = r.script->frameTime;
            plan.scene = r.script->scene;
            plan.endFrame = r.script->endFrame;
        }
        plan.script = std::move(r.script);
    }
    plan.recordPath = o.recordPath;
    return true;
}

namespace {

// Two names of one scene file, or both the game's own scene.
bool sameScene(const std::string& a, const std::string& b) {
    // An empty name stands for no file, so it matches only another empty one and is kept away from
    // the path functions.
    if (a.empty() || b.empty()) return a == b;
    std::error_code ec;
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    // When a path cannot be resolved, the names are compared as written.
    if (ec) return a == b;
    const auto cb = std::filesystem::weakly_canonical(b, ec);
    return ec ? a == b : ca == cb;
}

std::string sceneText(const std::string& scene) {
    return scene.empty() ? "the game's own scene" : "\"" + scene + "\"";
}

// Takes the recorded value where the flag is absent; false when both are there and differ.
template <class T, class Same, class Text>
bool settle(const std::optional<T>& recorded, std::optional<T>& given, const char* flag, Same same, Text text,
            const std::string& file, std::string& error) {
    if (!recorded) return true;
    if (given && !same(*given, *recorded)) {
        error = std::string(flag) + " " + text(*given) + " conflicts with " + text(*recorded) +
                " recorded in \"" + file + "\"; drop the flag to replay as recorded";
        return false;
    }
    // Values that agree may still be spelled differently, such as two paths to one scene; the
    // recorded spelling is kept.
    given = recorded;
    return true;
}

} // namespace

bool settleRunSettings(const InputPlan& plan, RunSettings& s, std::string& error) {
    if (!plan.replay) return true;
    const std::string& file = plan.replayPath;
    auto equal = [](const auto& a, const auto& b) { return a == b; };
    auto seedText = [](std::uint64_t v) { return std::to_string(v); };
    auto floatText = [](float v) { return formatFloat(v); };
    auto screenText = [](Vec2i v) { return std::to_string(v.x) + "x" + std::to_string(v.y); };
    // The chain stops at the first conflict, so the error names one flag; the settings before it
    // have already been filled in by then.
    return settle(plan.seed, s.seed, "--seed", equal, seedText, file, error) &&
           settle(plan.frameTime, s.frameTime, "--dt", equal, floatText, file, error) &&
           settle(plan.scene, s.scene, "--scene", sameScene, sceneText, file, error) &&
           settle(plan.screen, s.screen, "--screen", equal, screenText, file, error);
}

void applyReplaySettings(const InputPlan& plan) {
    if (plan.seed) Random::seed(*plan.seed);
    if (plan.screen) Screen::setSize(plan.screen->x, plan.screen->y);
}

bool startInput(World& world, InputPlan& plan, const RecordHeader& header, std::string& error) {
    InputSystem& input = world.system<InputSystem>();
    if (!plan.recordPath.empty()) {
        // Opened before the script is moved, so a failure here leaves the plan's script in place.
        auto recorder = InputRecorder::open(plan.recordPath, header, error);
        if (!recorder) return false;
        input.record(std::move(recorder));
    }
    // The system plays the script from here; the plan keeps no second copy.
    if (plan.script) input.play(std::move(*plan.script));
    // Moving the value out leaves the optional engaged, hence the reset.
    plan.script.reset();
    return true;
}

} // namespace platform
