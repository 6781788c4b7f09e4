// Layout rectangles, canvas scaling and the components' registration.
#include <gtest/gtest.h>

#include "platform/core/component_registry.h"
#include "platform/core/game_pause.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/turn_upright_card.h"
#include "ui_fixture.h"

using namespace platform;
using namespace uitest;

namespace {

// Each expected rectangle is {min corner, size}, with y growing upwards. The size is the anchor
// span of the parent plus sizeDelta, and the pivot then places that size around the anchored
// point. For "centred", the point is (540, 960) and half of 200x100 comes off, giving a min of
// (440, 910).
TEST(Layout, RectanglesFollowAnchorsPivotOffsetAndSize) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        UiRect expected;
    };
    const UiRect parent{{0, 0}, {1080, 1920}};
    // A negative sizeDelta on stretched anchors acts as a margin: 1080 - 20 = 1060 wide, centred,
    // so 10 is left on each side. The bottom bar mixes both kinds, stretching across the width but
    // keeping a fixed height of 120.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {{440, 910}, {200, 100}}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {{10, 20}, {1060, 1880}}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {{970, 1860}, {100, 50}}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 120}, {{0, 30}, {1080, 120}}},
    };
    for (const Case& c : cases) {
        RectTransform r;
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.anchoredPosition = c.anchored;
        r.sizeDelta = c.sizeDelta;
        UiRect got = r.rectIn(parent);
        EXPECT_EQ(got, c.expected) << c.what << ": " << got.min.x << "," << got.min.y << " " << got.size.x
                                   << "x" << got.size.y;
    }
}

TEST(Layout, ScreenCanvasScalesFromReferenceAndNestsThroughPlainObjects) {
    // Screen state is static and outlives a test, so the 0.5 scale below relies on this reset.
    Screen::reset();
    World w;
    Canvas* c = canvas(w, "Canvas");
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f); // 540x960 against 1080x1920
    EXPECT_EQ(c->area(), (UiRect{{0, 0}, {1080, 1920}}));
    // The panel's centre is the canvas centre (540, 960) plus the offset, so (640, 960).
    Object* panel = element(w, "Panel", c->object(), {400, 400}, {100, 0});
    Object* group = w.createObject("Group", &panel->transform()); // no rectangle of its own
    Object* leaf = element(w, "Leaf", *group, {100, 100}, {0, 150});
    // Group has no RectTransform, so the leaf is laid out against the panel: centre (640, 960 +
    // 150), less half its size, gives (590, 1060). Scaling by 0.5 then gives the screen point.
    EXPECT_EQ(leaf->getComponent<RectTransform>()->canvasRect(), (UiRect{{590, 1060}, {100, 100}}));
    EXPECT_EQ(c->canvasToScreen({590, 1060}), Vec2(295, 530));

    Screen::setSize(1080, 1080); // a square window: width and height disagree
    // 0 follows the width alone, 1080 / 1080; 1 follows the height alone, 1080 / 1920 = 0.5625.
    c->matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(c->scaleFactor(), 1);
    c->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5625f);
    Screen::reset();
}

TEST(Layout, ShorterSideKeepsTheReferenceWholeInsideTheSafeArea) {
    struct Case {
        const char* what;
        int width, height;
        Screen::Insets insets;
        float scale;
        Vec2 origin; // where canvas (0, 0) lands on the screen
    };
    // Insets are listed left, top, right, bottom. The scale is the smaller of safe width / 1080
    // and safe height / 1920: sideways, 2250 / 1080 is about 2.08 but (1170 - 63) / 1920 is about
    // 0.58, so height decides. The origin is the left and bottom insets.
    const Case cases[] = {
        {"9:16", 1080, 1920, {}, 1, {0, 0}},
        {"9:19.5 with a notch and a home bar", 1170, 2532, {0, 141, 0, 102}, 1170.0f / 1080, {0, 102}},
        {"3:4 tablet: the height is the shorter side", 1536, 2048, {}, 2048.0f / 1920, {0, 0}},
        {"sideways with the notch at the left", 2532, 1170, {141, 0, 141, 63}, 1107.0f / 1920, {141, 63}},
    };
    World w;
    Canvas* c = canvas(w, "Canvas");
    c->scaleMode = CanvasScaleMode::ShorterSide;
    for (const Case& k : cases) {
        Screen::setSize(k.width, k.height);
        // Set on every pass, so that an empty {} clears the insets of the case before.
        Screen::setSafeInsets(k.insets);
        EXPECT_FLOAT_EQ(c->scaleFactor(), k.scale) << k.what;
        const UiRect area = c->area();
        EXPECT_GE(area.size.x, 1080 - 0.01f) << k.what;
        EXPECT_GE(area.size.y, 1920 - 0.01f) << k.what;
        EXPECT_EQ(c->canvasToScreen({0, 0}), k.origin) << k.what;
        // The area's far corner must land on the safe area's top-right corner, so the canvas fills
        // the safe area exactly, with no bars.
        const Vec2 top = c->canvasToScreen(area.max());
        EXPECT_NEAR(top.x, float(k.width - k.insets.right), 0.01f) << k.what;
        EXPECT_NEAR(top.y, float(k.height - k.insets.top), 0.01f) << k.what;
        const Vec2 back = c->screenToCanvas(c->canvasToScreen({100, 200}));
        EXPECT_NEAR(back.x, 100, 1e-3f) << k.what;
        EXPECT_NEAR(back.y, 200, 1e-3f) << k.what;
    }
    Screen::reset();
}

TEST(Layout, TheTurnUprightCardShowsAndPausesOnlyOnASidewaysTurnableScreen) {
    struct Step {
        const char* what;
        bool turnable;
        int width, height;
        bool shown;
    };
    // The steps share one world and run in order: the third shows that the card hides and the
    // pause is released again. The last repeats the sideways size with only turnable changed.
    const Step steps[] = {
        {"upright phone", true, 1170, 2532, false},
        {"phone turned sideways", true, 2532, 1170, true},
        {"turned upright again", true, 1170, 2532, false},
        {"a wide desktop window letterboxes instead", false, 2532, 1170, false},
    };
    World w;
    Object* card = w.createObject("TurnUprightCard");
    card->addComponent<TurnUprightCard>();
    // Visibility is checked on this child, not on the object that carries the component.
    Object* face = w.createObject("Card", &card->transform());
    for (const Step& s : steps) {
        Screen::setTurnable(s.turnable);
        Screen::setSize(s.width, s.height);
        // The card reacts during a frame, so one has to run between changing the screen and
        // checking.
        w.runFrame(1.0f / 60);
        EXPECT_EQ(face->activeSelf(), s.shown) << s.what;
        EXPECT_EQ(w.system<GamePause>().heldFor("landscape"), s.shown) << s.what;
    }
    Screen::reset();
}

TEST(Layout, ImageFillAmountStaysWithinZeroAndOne) {
    Image img;
    // Only the first pair spells out its type; the bare braces after it take theirs from it.
    for (auto [in, out] : {std::pair{-0.5f, 0.0f}, {0.25f, 0.25f}, {3.0f, 1.0f}}) {
        img.setFillAmount(in);
        EXPECT_FLOAT_EQ(img.fillAmount(), out);
    }
}

} // namespace

namespace {

// Collects the field names a component declares.
struct FieldNames : platform::FieldVisitor {
    std::vector<std::string> names;
    // The name is copied into a string, so the list stays usable after the visited component is
    // gone.
    void visit(const char* name, platform::FieldRef) override { names.emplace_back(name); }
};

TEST(Registration, InterfaceComponentsAreMadeByNameWithTheirFields) {
    // Must come before the lookups below, which find components by their registered names.
    registerUiComponents();
    for (const char* name :
         {"Camera", "Canvas", "RectTransform", "Label", "Text", "Image", "Button", "Toggle"})
        EXPECT_TRUE(ComponentRegistry::create(name)) << name;
    EXPECT_EQ(ComponentRegistry::nameOf(typeid(Label)), "Label");
    FieldNames f;
    ComponentRegistry::create("Button")->visitFields(f);
    // Comparing whole vectors also pins the visiting order, so an added, renamed or reordered
    // field fails here.
    EXPECT_EQ(f.names, (std::vector<std::string>{"enabled", "interactable", "onClick"}));
}

} // namespace
