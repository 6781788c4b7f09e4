// Input scripts: what the lines turn into, frame by frame, and what a
// malformed line reports.
#include <gtest/gtest.h>

#include "platform/core/console.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_run.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable.h"

using namespace platform;

namespace {

// Checks input scripts from text to effect. The parsing tests hand text or files to
// parseInputScript and prepareInput and look at the error, which names the file and, for a bad
// line, its number. The playback tests load or parse a script, give it to the InputSystem of a
// small world with one button, and run frames of 0.1 s to see which events appear when. Faults in
// the text show up at parsing, while a click path that matches no object is reported only when its
// frame runs.
const std::string kDir = CLANWOOD_SHARED_FIXTURES "/input";

// Fields of the options that are not set here keep their defaults.
InputRunOptions options(std::string input, std::string replay) {
    InputRunOptions o;
    o.inputScript = std::move(input);
    o.replayPath = std::move(replay);
    return o;
}

TEST(InputScript, MalformedLinesNameTheFileAndLine) {
    struct Case {
        std::string line;
        // A fragment that the message must contain, not the whole message.
        const char* fault;
    };
    // Several rows sit just past a limit. The id 4294967296 is 2^32, which would become 0, an
    // ordinary touch number, if it were cut to 32 bits. 1e400 is too large for a double, and 600
    // open brackets exceed the 512 levels allowed.
    const Case cases[] = {
        {"{\"frame\": 1, \"pointer\": \"down\", \"x\": 1", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {"{\"pointer\": \"down\", \"x\": 1, \"y\": 2}", "either \"frame\" or \"time\""},
        {"{\"frame\": 1, \"time\": 2, \"key\": \"Space\"}", "either \"frame\" or \"time\""},
        {"{\"frame\": -3, \"key\": \"Space\"}", "\"frame\" must be a whole number"},
        {"{\"frame\": 1, \"pointer\": \"tap\", \"x\": 1, \"y\": 2}", "\"pointer\" must be"},
        {"{\"frame\": 1, \"pointer\": \"down\", \"x\": 1}", "missing \"y\""},
        {"{\"frame\": 1, \"pointer\": \"down\", \"x\": 1, \"y\": 1, \"fx\": 0.5, \"fy\": 0.5}",
         "either \"x\""},
        {"{\"frame\": 1, \"key\": \"Hyper\"}", "unknown key \"Hyper\""},
        {"{\"frame\": 1, \"key\": \"Space\", \"action\": \"hold\"}", "\"action\" must be"},
        {"{\"frame\": 1, \"drag\": [0, 1], \"frames\": 0}", "\"frames\" must be"},
        {"{\"frame\": 1, \"drag\": [0]}", "\"drag\" must be a list of two numbers"},
        {"{\"frame\": 1, \"click\": \"\"}", "\"click\" must be an object path"},
        {"{\"frame\": 1, \"key\": \"Space\", \"jump\": true}", "unknown key \"jump\""},
        {"{\"frame\": 1}", "needs one of"},
        {"{\"seed\": -1}", "\"seed\" must be"},
        {"{\"frame\": 1, \"drag\": [0, 1], \"frames\": 100000000}",
         "\"frames\" must be a whole number from 1 to 100000"},
        {"{\"frame\": 1, \"pointer\": \"down\", \"x\": 1, \"y\": 1, \"id\": 4294967296}",
         "\"id\" must be a touch number"},
        {"{\"screen\": [1e30, 1e30]}", "\"screen\" must be from 1 by 1 to 16384 by 16384"},
        {"{\"seed\": 1, \"dt\": 2}", "\"dt\" must be a frame time in seconds above 0 and at most 1"},
        {"{\"seed\": 1, \"dt\": \"fast\"}", "\"dt\" must be a number"},
        {"{\"seed\": 1, \"scene\": 3}", "\"scene\" must be a file name"},
        {"{\"seed\": 1, \"fps\": 30}", "unknown key \"fps\""},
        {"{\"frame\": 1e400, \"key\": \"Space\"}", "not a JSON object: a number is out of range"},
        {std::string(600, '['), "not a JSON object: nested deeper than 512 levels"},
    };
    for (const Case& c : cases) {
        std::string text = "# comment\n\n{\"frame\": 0, \"key\": \"O\"}\n" + c.line + "\n";
        auto r = parseInputScript(text, "play.jsonl");
        // One bad line rejects the whole script, even though the line before it is valid.
        EXPECT_FALSE(r.script) << c.line;
        // rfind with position 0 can match only at the start, so this is a test for the prefix.
        EXPECT_EQ(r.error.rfind("play.jsonl line 4: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
    }
}

// Every line may ask for little, but many lines together would still hold
// gigabytes of events: the script as a whole is bounded too.
TEST(InputScript, AScriptOfTooManyEventsIsRefused) {
    // Each line asks for 100000 frames, the largest number a single line may have, so no line is
    // refused on its own.
    std::string line = "{\"frame\": 1, \"drag\": [0, 1], \"frames\": 100000}\n";
    std::string text;
    for (int i = 0; i < 41; ++i) text += line;
    auto r = parseInputScript(text, "long.jsonl");
    EXPECT_FALSE(r.script);
    EXPECT_EQ(r.error, "long.jsonl line 40: the script asks for more than 4000000 input events");
}

TEST(InputScript, RunDoesNotStartOnABadFileOrConflictingFlags) {
    // The plan and the error are reused by all the calls below, so each failing call has to
    // replace the previous message.
    InputPlan plan;
    std::string error;
    EXPECT_FALSE(prepareInput(options(kDir + "/missing.jsonl", ""), plan, error));
    EXPECT_NE(error.find("missing.jsonl: cannot read the file"), std::string::npos);
    // Neither path can be read as a script: /dev/zero never ends, so reading it to the end would
    // not return.
    const std::pair<std::string, std::string> notScripts[] = {
        {kDir, kDir + ": is a directory, not a file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
    };
    // The script flag and the replay flag must refuse the same path with the same words.
    for (auto& [path, line] : notScripts) {
        EXPECT_FALSE(prepareInput(options(path, ""), plan, error));
        EXPECT_EQ(error, line);
        EXPECT_FALSE(prepareInput(options("", path), plan, error));
        EXPECT_EQ(error, line);
    }
    // The file is readable here, so the refusal comes from giving both flags together.
    EXPECT_FALSE(
        prepareInput(options(kDir + "/tap_and_drag.jsonl", kDir + "/tap_and_drag.jsonl"), plan, error));
    EXPECT_NE(error.find("--input and --replay"), std::string::npos);
    EXPECT_TRUE(prepareInput(options(kDir + "/tap_and_drag.jsonl", ""), plan, error)) << error;
    EXPECT_EQ(plan.script->lines.size(), 5u);
    EXPECT_FALSE(plan.replay);
}

class ScriptPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen is shared by the whole process, so it is reset before the canvas is laid out.
        Screen::reset();
        Canvas* canvas = world.createObject("Canvas")->addComponent<Canvas>();
        Object* o = world.createObject("Build", &canvas->object().transform());
        auto* r = o->addComponent<RectTransform>();
        r->anchorMin = r->anchorMax = {0.5f, 0.1f}; // near the bottom, away from the drag
        r->sizeDelta = {200, 100};
        o->addComponent<Image>();
        o->addComponent<Button>()->addListener([this] { ++clicks; });
    }
    // The world has to be declared before the input reference, because members are initialised in
    // order and the reference is taken from it.
    World world;
    InputSystem& input = world.system<InputSystem>();
    int clicks = 0;
};

TEST_F(ScriptPlayback, LinesBecomeEventsOnTheirFrames) {
    auto r = loadInputScript(kDir + "/tap_and_drag.jsonl");
    ASSERT_TRUE(r.script) << r.error;
    input.play(*r.script);
    std::vector<std::string> seen;
    for (int f = 0; f < 16; ++f) {
        world.runFrame(0.1f); // time 0.1 at frame 0: the time-based key line fires at frame 9
        const InputState& s = input.state();
        std::string e;
        if (s.pointerDown) e += "down@" + std::to_string(int(s.pointerPosition.y)) + " ";
        // The frame of the press also counts as held, so it is left out here and shows up only as
        // "down".
        if (s.pointerHeld && !s.pointerDown) e += "held@" + std::to_string(int(s.pointerPosition.y)) + " ";
        if (s.pointerUp) e += "up@" + std::to_string(int(s.pointerPosition.y)) + " ";
        if (Input::getKeyDown(Key::Space)) e += "space ";
        if (Input::getKeyUp(Key::Space)) e += "space-up ";
        if (Input::touchCount()) e += "touch ";
        seen.push_back(e);
    }
    EXPECT_EQ(clicks, 1); // frame 1: the click by path went through the pointer
    // The index in this list is the frame number. The drag goes down at y 480 on frame 3, climbs
    // 60 a frame and is released at 720 on frame 7. Frame 1 stays empty although the button was
    // clicked, since a press on a control is not shown to the game.
    const std::vector<std::string> expected{
        "", "",       "",          "down@480 ", "held@540 ",       "held@600 ",     "held@660 ", "up@720 ",
        "", "space ", "space-up ", "",          "down@480 touch ", "up@480 touch ", "",          ""};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(input.scriptFinished());
}

TEST_F(ScriptPlayback, ClickOnAMissingPathIsReportedWithTheLine) {
    // The path is 2007 characters long; its quoted part is "Canvas/" and 113 times x, followed by
    // an ellipsis.
    const std::string longPath = "Canvas/" + std::string(2000, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"Canvas/Nope", "Canvas/Nope"},
        {longPath, longPath.substr(0, 120) + "\u2026"}, // quoted to 120 characters
    };
    for (const auto& [path, quoted] : cases) {
        auto r = parseInputScript("{\"frame\": 0, \"click\": \"" + path + "\"}\n", "s.jsonl");
        // A path that leads nowhere is not a parsing fault; the objects are looked up when the
        // line is played.
        ASSERT_TRUE(r.script);
        input.play(*r.script);
        Console::startCapture();
        // Drops what the previous case captured, so the count below covers this frame alone.
        Console::clearCaptured();
        world.runFrame(0.1f);
        auto lines = Console::capturedTexts();
        Console::stopCapture();
        // Stops the test before lines[0] is read from an empty list.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "s.jsonl line 1: no control at " + quoted);
    }
}

} // namespace
