// Buttons, toggles, scene-set handlers and hit testing through clickAt, the
// path the window and scripted input use.
#include <gtest/gtest.h>

#include "platform/core/console.h"
#include "platform/ui/camera.h"
#include "platform/ui/ui_methods.h"
#include "platform/ui/ui_raycast.h"
#include "ui_fixture.h"

using namespace platform;
using namespace uitest;

namespace {

// A component that scene-set handlers call.
struct Tally : Behaviour {
    int total = 0;
    // One element for each call of "flag", so an unwanted notification shows up as an extra entry.
    std::vector<bool> flags;
};

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen is shared by the whole process. The tests click at {270, 480}, the centre of
        // a 540 by 960 screen, so a size left by another test would move their targets.
        Screen::reset();
        UiMethods::add<Tally>(
            "Tally", "add", std::function<void(Tally&, const UiArgument&)>([](Tally& t, const UiArgument& a) {
                // An int argument is added as it is and anything else counts as 1, so call("add")
                // adds 1 and an Int call with 10 adds 10.
                t.total += std::holds_alternative<int>(a) ? std::get<int>(a) : 1;
            }));
        // std::get throws when the argument holds no bool, so "flag" has to be wired with a kind
        // that carries one, as the toggle test does with Dynamic.
        UiMethods::add<Tally>(
            "Tally", "flag",
            std::function<void(Tally&, const UiArgument&)>(
                [](Tally& t, const UiArgument& a) { t.flags.push_back(std::get<bool>(a)); }));
        tally = world.createObject("Tally")->addComponent<Tally>();
        root = canvas(world, "Canvas");
    }
    // Builds a handler as a scene would store it: by target object and by names, which have to
    // match those registered in SetUp to be found.
    PersistentCall call(const char* method, UiArgumentKind kind = UiArgumentKind::None, int value = 0) {
        PersistentCall c;
        c.target = &tally->object();
        c.component = "Tally";
        c.method = method;
        c.argument = kind;
        c.intValue = value;
        return c;
    }
    World world;
    Tally* tally = nullptr;
    Canvas* root = nullptr;
};

TEST_F(Controls, RemovingRuntimeHandlersKeepsSceneSetOnes) {
    Button* b = button(world, "Build", root->object(), {200, 100});
    // Each of the three clicks adds 10 to the tally, giving 30. The runtime handlers add 1 + 100
    // on the first click, 1 on the second after the removal, and nothing on the third, so their
    // sum stops at 102.
    b->onClick.push_back(call("add", UiArgumentKind::Int, 10));
    int runtime = 0;
    b->addListener([&] { ++runtime; });
    auto second = b->addListener([&] { runtime += 100; });
    EXPECT_TRUE(clickAt(world, {270, 480}));
    EXPECT_EQ(tally->total, 10);
    EXPECT_EQ(runtime, 101);
    b->removeListener(second);
    EXPECT_TRUE(b->click());
    EXPECT_EQ(runtime, 102);
    b->removeAllListeners();
    EXPECT_TRUE(clickAt(world, {270, 480}));
    EXPECT_EQ(tally->total, 30);
    EXPECT_EQ(runtime, 102);
}

TEST_F(Controls, ClicksOnInactiveDisabledOrNonInteractableButtonsDoNothing) {
    struct Case {
        const char* what;
        void (*spoil)(Button&);
        int expected; // an inactive object is not there at all: the click reaches the button below
    };
    const Case cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; }, 0},
        {"disabled", [](Button& b) { b.setEnabled(false); }, 0},
        {"inactive object", [](Button& b) { b.object().setActive(false); }, 100},
    };
    for (const Case& c : cases) {
        // A new world for each case, so a button spoiled by one case cannot affect the next.
        World w;
        Canvas* cv = canvas(w, "Canvas");
        Button* under = button(w, "Under", cv->object(), {400, 400});
        Button* b = button(w, "Top", cv->object(), {200, 100});
        int clicks = 0;
        // The two buttons add different amounts, so the sum tells which one took the click: 100
        // for Under, 1 for Top.
        under->addListener([&] { clicks += 100; });
        b->addListener([&] { ++clicks; });
        c.spoil(*b);
        EXPECT_FALSE(b->click()) << c.what;
        // A disabled or non-interactable button still blocks the one below it, so the click is
        // lost and clickAt returns false. Only the inactive object lets it through.
        EXPECT_EQ(clickAt(w, {270, 480}), c.expected != 0) << c.what;
        EXPECT_EQ(clicks, c.expected) << c.what;
    }
}

TEST_F(Controls, HitTestingTakesTheTopMostElement) {
    Button* back = button(world, "Back", root->object(), {600, 600});
    Button* front = button(world, "Front", root->object(), {200, 200}); // later sibling: on top
    Object* label = element(world, "Caption", front->object(), {100, 50});
    label->addComponent<Label>()->text = "Go";
    Object* glass = element(world, "Glass", root->object(), {1080, 1920});
    glass->addComponent<Image>()->raycastTarget = false; // drawn on top but lets hits through

    // At the centre the label is top-most; its button takes the click.
    auto hits = raycastUi(world, {270, 480});
    // Label, Front and Back, listed from the top down. Glass is missing although it is the last
    // sibling, because its raycastTarget is off.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(&hits[0]->object(), label);
    EXPECT_EQ(controlAt(world, {270, 480}), front);
    EXPECT_EQ(controlAt(world, {270 + 100, 480}), back); // outside Front, inside Back
    EXPECT_EQ(controlAt(world, {10, 10}), nullptr);

    // A canvas with a higher sort order is on top even though it comes first.
    World w;
    Canvas* high = canvas(w, "Popup", 5);
    Canvas* low = canvas(w, "Hud", 0);
    Button* popup = button(w, "Ok", high->object(), {200, 200});
    button(w, "Hud", low->object(), {200, 200});
    EXPECT_EQ(controlAt(w, {270, 480}), popup);
    // Disabling the canvas is enough to take its button out of hit testing; the button itself
    // stays enabled.
    high->setEnabled(false);
    EXPECT_NE(controlAt(w, {270, 480}), popup);
}

TEST_F(Controls, ToggleFlipsOnClickAndTellsHandlersOnlyOnChange) {
    Object* o = element(world, "Sound", root->object(), {100, 100});
    o->addComponent<Image>();
    Toggle* t = o->addComponent<Toggle>();
    // Dynamic hands the handler the toggle's new value instead of one fixed in the call.
    t->onValueChanged.push_back(call("flag", UiArgumentKind::Dynamic));
    std::vector<bool> seen;
    t->addListener([&](bool on) { seen.push_back(on); });
    EXPECT_TRUE(clickAt(world, {270, 480}));
    EXPECT_TRUE(t->isOn());
    t->setIsOn(true); // no change: nobody is told
    // Puts the toggle back to off silently, so the next click turns it on again. Both lists then
    // hold true twice; a notification from this line would put a false between them.
    t->setIsOnWithoutNotify(false);
    EXPECT_TRUE(clickAt(world, {270, 480}));
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_EQ(tally->flags, (std::vector<bool>{true, true}));
}

TEST_F(Controls, BrokenSceneHandlersReportAndOthersStillRun) {
    Button* b = button(world, "Build", root->object(), {200, 100});
    PersistentCall unknown = call("explode");
    PersistentCall gone = call("add");
    gone.target = nullptr;
    // Targets the object itself rather than one of its components. No bool value is set here, and
    // the final check relies on the default being false.
    PersistentCall hide;
    hide.target = &tally->object();
    hide.component = "Object";
    hide.method = "setActive";
    hide.argument = UiArgumentKind::Bool;
    b->onClick = {unknown, gone, call("add"), hide};
    Console::startCapture();
    // Drops lines captured earlier, so the two counted below come from the two broken handlers
    // alone.
    Console::clearCaptured();
    EXPECT_TRUE(b->click());
    auto lines = Console::capturedTexts();
    Console::stopCapture();
    ASSERT_EQ(lines.size(), 2u);
    // The report names both the handler and the path of the button, which is what locates the
    // faulty entry in a scene.
    EXPECT_NE(lines[0].find("Tally.explode"), std::string::npos);
    EXPECT_NE(lines[0].find("Canvas/Build"), std::string::npos);
    EXPECT_NE(lines[1].find("missing"), std::string::npos);
    // The valid "add" stands after both broken handlers, so a total of 1 shows that they did not
    // stop the list.
    EXPECT_EQ(tally->total, 1);
    EXPECT_FALSE(tally->object().activeSelf());
}

TEST_F(Controls, WorldSpaceCanvasTakesClicksThroughTheMainCamera) {
    Object* camObj = world.createObject("Camera");
    camObj->addComponent<Camera>();
    Canvas* sign = canvas(world, "Sign");
    sign->mode = CanvasMode::WorldSpace;
    sign->worldSize = {200, 100};
    sign->object().transform().setPosition({1, 0, 5});
    sign->object().transform().setLocalScale({0.01f, 0.01f, 0.01f});           // 2 m by 1 m
    Button* b = button(world, "Collect", sign->object(), {100, 100}, {50, 0}); // right half
    int clicks = 0;
    b->addListener([&] { ++clicks; });

    Vec2 centre;
    ASSERT_TRUE(screenCenterOf(*b, centre));
    // The button's centre lies 50 canvas units right of the sign's centre; at scale 0.01 that is
    // 0.5 m, so x is 1 + 0.5 = 1.5.
    Vec3 expected = camObj->getComponent<Camera>()->worldToScreenPoint({1.5f, 0, 5});
    EXPECT_NEAR(centre.x, expected.x, 1e-2f);
    EXPECT_NEAR(centre.y, expected.y, 1e-2f);
    EXPECT_TRUE(clickAt(world, centre));
    EXPECT_EQ(clicks, 1);
    // The sign spans x from 0 to 2 and the button only 1 to 2, so 0.5 is on the sign but beside
    // the button, and the click finds no control.
    Vec3 leftHalf = camObj->getComponent<Camera>()->worldToScreenPoint({0.5f, 0, 5});
    EXPECT_FALSE(clickAt(world, {leftHalf.x, leftHalf.y}));
    EXPECT_EQ(clicks, 1);

    // The screen overlay is above the scene's canvases, even one that comes earlier.
    Button* hud = button(world, "Hud", root->object(), {1080, 1920});
    EXPECT_EQ(controlAt(world, centre), hud);
}

} // namespace
