#include "platform/input/input_run.h"

#include <utility>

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
    const std::string& path = o.replayPath.empty() ? o.inputScript : o.replayPath;
    if (!path.empty()) {
        InputScriptResult r = loadInputScript(path);
        if (!r.script) {
            error = r.error;
            return false;
        }
        plan.replay = !o.replayPath.empty();
        if (plan.replay) {
            plan.seed = r.script->seed;
            plan.screen = r.script->screen;
            plan.endFrame = r.script->endFrame;
        }
        plan.script = std::move(r.script);
    }
    plan.recordPath = o.recordPath;
    return true;
}

void applyReplaySettings(const InputPlan& plan) {
    if (plan.seed) Random::seed(*plan.seed);
    if (plan.screen) Screen::setSize(plan.screen->x, plan.screen->y);
}

bool startInput(World& world, InputPlan& plan, std::uint64_t seed, std::string& error) {
    InputSystem& input = world.system<InputSystem>();
    if (!plan.recordPath.empty()) {
        auto recorder = InputRecorder::open(plan.recordPath, seed, error);
        if (!recorder) return false;
        input.record(std::move(recorder));
    }
    // The system plays the script from here; the plan keeps no second copy.
    if (plan.script) input.play(std::move(*plan.script));
    plan.script.reset();
    return true;
}

} // namespace platform
