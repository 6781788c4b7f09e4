// Animator controller files: the documented format loads, and broken files
// are reported with the file and the fault.
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/register_animation.h"
#include "platform/core/component_registry.h"
#include "platform/core/console.h"

using namespace platform;

namespace {

// The macro has to expand to a string literal, since the compiler joins it to "/animators" by
// literal concatenation.
const std::string kDir = CLANWOOD_SHARED_FIXTURES "/animators";

TEST(AnimatorControllerFile, LoadsParametersStatesAndTransitions) {
    auto r = loadAnimatorController(kDir + "/worker.json");
    // Stops the test with the loader's message before the null controller would be dereferenced
    // below.
    ASSERT_TRUE(r.controller) << r.error;
    const AnimatorController& c = *r.controller;
    EXPECT_EQ(c.name, "worker");
    EXPECT_EQ(c.parameters.size(), 5u);
    // Lookups by name give indexes into the controller's own vectors, used here unchecked, so the
    // fixture must keep the names asked for.
    EXPECT_EQ(c.parameters[c.parameterIndex("Tool")].defaultInt, 2);
    EXPECT_EQ(c.states[c.entryState].name, "Idle");
    const AnimatorState& chop = c.states[c.stateIndex("Chop")];
    EXPECT_TRUE(chop.loop);
    EXPECT_FLOAT_EQ(chop.length, 0.7f);
    EXPECT_EQ(chop.speedParameter, "WorkSpeed");
    EXPECT_EQ(chop.behaviours, std::vector<std::string>{"MarkCounter"});
    ASSERT_EQ(c.anyStateTransitions().size(), 1u);
    EXPECT_EQ(c.transitions[c.anyStateTransitions()[0]].to, c.stateIndex("Die"));
    // transitionsFrom gives indexes into transitions, not the transitions themselves; this takes
    // the first one leaving Chop. Its exit time counts loops, so 3.0 with a length of 0.7 s is 2.1
    // s at speed 1.
    auto& back = c.transitions[c.transitionsFrom(c.stateIndex("Chop"))[0]];
    EXPECT_EQ(back.exitTime, 3.0f);
    EXPECT_EQ(back.conditions[0].mode, ConditionMode::Greater);
}

TEST(AnimatorControllerFile, MalformedControllersNameTheFileAndTheFault) {
    struct Case {
        const char* json;
        // A piece of the expected message, matched anywhere in it, so the wording around it may
        // change freely.
        const char* fault;
    };
    const Case cases[] = {
        {"{\"states\": [{\"name\": \"A\"}],\n \"oops\" }", "line 2: not valid JSON"},
        {"[]", "must hold an object"},
        {"{\"states\": []}", "at least one state"},
        {"{\"states\": [{\"name\": \"A\", \"length\": 0}]}", "\"length\" must be above 0"},
        {"{\"states\": [{\"name\": \"A\"}, {\"name\": \"A\"}]}", "duplicate state"},
        {"{\"states\": [{\"name\": \"A\", \"lenght\": 1}]}", "unknown key \"lenght\""},
        {"{\"states\": [{\"name\": \"A\"}], \"entry\": \"B\"}", "entry state \"B\""},
        {"{\"parameters\": [{\"name\": \"p\", \"type\": \"colour\"}], \"states\": [{\"name\": \"A\"}]}",
         "unknown parameter type"},
        {"{\"states\": [{\"name\": \"A\"}], \"transitions\": [{\"from\": \"A\", \"to\": \"A\"}]}",
         "needs a condition or an exit time"},
        {"{\"parameters\": [{\"name\": \"go\", \"type\": \"trigger\"}], \"states\": [{\"name\": \"A\"}],"
         " \"transitions\": [{\"from\": \"*\", \"to\": \"A\", \"conditions\": [{\"parameter\": \"go\", "
         "\"mode\": "
         "\"greater\"}]}]}",
         "does not suit parameter \"go\""},
        {"{\"states\": [{\"name\": \"A\", \"speedParameter\": \"nope\"}]}", "must name a float parameter"},
    };
    for (const Case& c : cases) {
        auto r = parseAnimatorController(c.json, "x", "animators/x.json");
        EXPECT_FALSE(r.controller) << c.json;
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the path passed in as the third argument.
        EXPECT_EQ(r.error.rfind("animators/x.json", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
    }
}

TEST(AnimatorControllerFile, DirectoryLoadSkipsBrokenFilesWithAnError) {
    // The controllers are held in static state that outlives a test, so it is emptied before and
    // after.
    AnimatorControllers::clear();
    Console::startCapture();
    Console::clearCaptured();
    // The result counts the controllers that loaded, so another valid file in this folder changes
    // it, and another broken one adds an error line below.
    EXPECT_EQ(AnimatorControllers::loadDirectory(kDir), 1);
    auto lines = Console::capturedTexts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("broken.json"), std::string::npos);
    EXPECT_NE(lines[0].find("Nowhere"), std::string::npos);
    Console::stopCapture();
    EXPECT_TRUE(AnimatorControllers::find("worker"));
    EXPECT_FALSE(AnimatorControllers::find("broken"));
    AnimatorControllers::clear();
}

TEST(AnimatorControllerFile, AnimatorIsRegisteredAndNamesItsController) {
    registerAnimationComponents();
    auto c = ComponentRegistry::create("Animator");
    ASSERT_TRUE(c);
    // The reverse lookup, from C++ type back to registered name.
    EXPECT_EQ(ComponentRegistry::nameOf(typeid(Animator)), "Animator");
    // Collects field names in visiting order and ignores the values.
    struct Names : FieldVisitor {
        std::vector<std::string> names;
        void visit(const char* name, FieldRef) override { names.emplace_back(name); }
    } f;
    c->visitFields(f);
    // Compares order as well as content: a field added, renamed or moved fails here. The names are
    // the visited ones, not the members': other tests set controllerName, while the list has
    // "controller".
    EXPECT_EQ(f.names, (std::vector<std::string>{"enabled", "controller", "speed"}));
}

} // namespace
