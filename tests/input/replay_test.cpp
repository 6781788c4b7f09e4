// A recorded run replays to the same end state: same positions, same tallies,
// same random draws.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_run.h"
#include "platform/input/input_system.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

// Moves its object with pointer drags; each press and each Space press adds a
// random amount to a tally (a stand-in for the game's store).
struct Player : Behaviour {
    // Pointer position when it was last read, so that each frame moves the object by the new part
    // of the drag only.
    Vec2 last{0, 0};
    float tally = 0;
    void update() override {
        if (Input::getMouseButtonDown(0)) {
            last = Input::pointerPosition();
            // Every draw advances the shared generator, so the tally matches only if the presses
            // come in the same order from the same seed.
            tally += Random::range(1.0f, 10.0f);
        } else if (Input::getMouseButton(0)) {
            Vec2 d = Input::pointerPosition() - last;
            last = Input::pointerPosition();
            // Screen x becomes world x and screen y becomes world z, at 0.01 units a pixel: a drag
            // of 100 pixels moves the object by 1.
            transform().translate({d.x * 0.01f, 0, d.y * 0.01f});
        }
        if (Input::getKeyDown(Key::Space)) tally += Random::range(0, 100);
    }
};

InputRunOptions options(std::string input, std::string record, std::string replay) {
    InputRunOptions o;
    o.inputScript = std::move(input);
    o.recordPath = std::move(record);
    o.replayPath = std::move(replay);
    return o;
}

struct Outcome {
    Vec3 position;
    float tally;
};

Outcome run(const InputRunOptions& options, std::uint64_t seed, int frames) {
    InputPlan plan;
    std::string error;
    EXPECT_TRUE(prepareInput(options, plan, error)) << error;
    Random::seed(seed);
    // Has to follow the caller's seeding, so that a seed from the record replaces it.
    applyReplaySettings(plan);
    World world;
    Player* p = world.createObject("Player")->addComponent<Player>();
    // Passes on the seed in force at this point, which is the one the recording must hold.
    EXPECT_TRUE(startInput(world, plan, {Random::currentSeed(), 1.0f / 30, ""}, error)) << error;
    // A plan with an end frame overrides the argument; the replay below passes 0 and still runs
    // all 30 frames.
    int n = plan.endFrame ? int(*plan.endFrame) : frames;
    for (int i = 0; i < n; ++i) world.runFrame(1.0f / 30);
    // The recording must be complete before the next run reads the file.
    world.system<InputSystem>().finishRecording();
    return {p->transform().position(), p->tally};
}

TEST(Replay, RecordedRunReplaysToTheSameEndState) {
    Screen::reset();
    const std::string dir = ::testing::TempDir();
    const std::string script = dir + "/player_script.jsonl";
    const std::string record = dir + "/player_record.jsonl";
    {
        // The stream closes at the end of this block, so the script is fully written before the
        // run opens it.
        std::ofstream out(script);
        out << "{\"frame\": 2, \"drag\": [0.3, -0.2], \"frames\": 6, \"from\": [0.4, 0.6]}\n"
               "{\"frame\": 5, \"key\": \"Space\"}\n"
               "{\"time\": 0.5, \"drag\": [-0.1, 0.4], \"frames\": 3, \"id\": 0}\n"
               "{\"frame\": 25, \"key\": \"Space\"}\n";
    }
    Outcome first = run(options(script, record, ""), 1234, 30);
    // Makes sure the object really moved; two runs that did nothing would also be equal.
    EXPECT_GT(glm::length(first.position), 0.5f);

    // The replay takes the seed from the record, whatever the caller seeds.
    Outcome again = run(options("", "", record), 999, 0);
    // Compared exactly, without a tolerance, since a replay repeats the same arithmetic.
    EXPECT_EQ(again.position, first.position);
    EXPECT_EQ(again.tally, first.tally);

    auto r = loadInputScript(record);
    ASSERT_TRUE(r.script) << r.error;
    // The seed of the recorded run, not the 999 given to the replay.
    EXPECT_EQ(r.script->seed, 1234u);
    EXPECT_EQ(r.script->endFrame, 30);
    EXPECT_EQ(r.script->screen, Vec2i(540, 960));
}

} // namespace
