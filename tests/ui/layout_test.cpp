// Layout rectangles, canvas scaling and the components' registration.
#include <gtest/gtest.h>

#include "platform/core/component_registry.h"
#include "platform/ui/register_ui.h"
#include "ui_fixture.h"

using namespace platform;
using namespace uitest;

namespace {

TEST(Layout, RectanglesFollowAnchorsPivotOffsetAndSize) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        UiRect expected;
    };
    const UiRect parent{{0, 0}, {1080, 1920}};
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
    Screen::reset();
    World w;
    Canvas* c = canvas(w, "Canvas");
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5f); // 540x960 against 1080x1920
    EXPECT_EQ(c->area(), (UiRect{{0, 0}, {1080, 1920}}));
    Object* panel = element(w, "Panel", c->object(), {400, 400}, {100, 0});
    Object* group = w.createObject("Group", &panel->transform()); // no rectangle of its own
    Object* leaf = element(w, "Leaf", *group, {100, 100}, {0, 150});
    EXPECT_EQ(leaf->getComponent<RectTransform>()->canvasRect(), (UiRect{{590, 1060}, {100, 100}}));
    EXPECT_EQ(c->canvasToScreen({590, 1060}), Vec2(295, 530));

    Screen::setSize(1080, 1080); // a square window: width and height disagree
    c->matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(c->scaleFactor(), 1);
    c->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(c->scaleFactor(), 0.5625f);
    Screen::reset();
}

TEST(Layout, ImageFillAmountStaysWithinZeroAndOne) {
    Image img;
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
    void visit(const char* name, platform::FieldRef) override { names.emplace_back(name); }
};

TEST(Registration, InterfaceComponentsAreMadeByNameWithTheirFields) {
    registerUiComponents();
    for (const char* name :
         {"Camera", "Canvas", "RectTransform", "Label", "Text", "Image", "Button", "Toggle"})
        EXPECT_TRUE(ComponentRegistry::create(name)) << name;
    EXPECT_EQ(ComponentRegistry::nameOf(typeid(Label)), "Label");
    FieldNames f;
    ComponentRegistry::create("Button")->visitFields(f);
    EXPECT_EQ(f.names, (std::vector<std::string>{"enabled", "interactable", "onClick"}));
}

} // namespace
