/*
 * Checks that a link button takes its height, object name and caption from its link, opens that
 * link on a click, and reports a missing link or button. Three tests build the button by hand in a
 * bare World, with console capture handled by the shared base; the last one starts the consent
 * module and checks the buttons it makes from its own link list. Results are read from the
 * components and from the captured console lines.
 */
#include <gtest/gtest.h>

#include "consent_fixture.h"
#include "framework/consent/quick_link_button.h"
#include "platform/core/console.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/fresh_process.h"

using namespace KestroSDK;
using platform::Console;

namespace {

// A link button as the partner-link template makes it: rectangle, button, caption.
struct LinkButton {
    platform::Object* object;
    QuickLinkButton* quick;
    platform::Label* caption;
};

LinkButton makeLinkButton(platform::World& world) {
    platform::Object* o = world.createObject("PartnerLink");
    o->addComponent<platform::RectTransform>()->sizeDelta = {880, 40};
    o->addComponent<platform::Button>();
    auto* quick = o->addComponent<QuickLinkButton>();
    auto* caption = world.createObject("Caption", &o->transform())->addComponent<platform::Label>();
    return {o, quick, caption};
}

struct QuickLinkTest : test_support::ProcessTest {};

} // namespace

// Up to 64 UTF-16 units the height is 65, above that 95. In the third row 8 + 50 + 4 + 2
// characters make 64, and one more 'p' tips the fourth over. The name is what lies between the
// first and second dot, or runs to the end when there is just one, so a path can end up in it;
// with no dot the object keeps its name.
TEST_F(QuickLinkTest, HeightNameAndCaptionFollowTheLink) {
    const std::string a63(63, 'a');
    struct Case {
        std::string link;
        float height;
        std::string name;
    } cases[] = {
        {"https://www.partner.example/privacy", 65, "partner"},
        {"https://partner.example", 65, "example"},                       // one dot: to the end
        {"https://" + std::string(50, 'p') + ".com" + "/x", 65, "com/x"}, // 64 units
        {"https://" + std::string(51, 'p') + ".com" + "/x", 95, "com/x"}, // 65 units
        {a63 + "\xC3\xA9", 65, "PartnerLink"},                            // é: 2 bytes, 1 unit: 64, no dot
        {a63 + "\xF0\x9F\x98\x80", 95, "PartnerLink"},                    // an emoji: 4 bytes, 2 units: 65
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        platform::World world;
        LinkButton b = makeLinkButton(world);
        b.quick->SetLink(c.link);
        auto* rect = b.object->getComponent<platform::RectTransform>();
        EXPECT_EQ(rect->sizeDelta, platform::Vec2(880, c.height));
        EXPECT_EQ(b.object->name(), c.name);
        EXPECT_EQ(b.caption->text, c.link);
        // No frame has run yet, so SetLink() itself must have bound the button.
        EXPECT_EQ(b.quick->button.get(), b.object->getComponent<platform::Button>());
    }
}

TEST_F(QuickLinkTest, AClickOpensTheLinkAndOnlyThroughOneHandler) {
    platform::World world;
    LinkButton b = makeLinkButton(world);
    auto* button = b.object->getComponent<platform::Button>();
    button->addListener([] { Console::info("earlier handler"); });
    b.quick->SetLink("https://www.partner.example/privacy");
    world.runFrame(1.0f / 60); // Init runs again before the first frame
    // Binding twice, once in SetLink() and once at the first frame, must replace handlers and not
    // add them; the earlier handler is gone too.
    EXPECT_EQ(button->listenerCount(), 1u);
    Console::clearCaptured();
    EXPECT_TRUE(button->click());
    EXPECT_EQ(Console::capturedTexts(),
              std::vector<std::string>{"open URL https://www.partner.example/privacy"});

    // The opener refuses anything but http(s).
    b.quick->SetLink("javascript:alert(1).x");
    Console::clearCaptured();
    button->click();
    ASSERT_EQ(Console::capturedTexts(platform::LogLevel::Error).size(), 1u);
    EXPECT_TRUE(Console::capturedTexts(platform::LogLevel::Info).empty());
}

TEST_F(QuickLinkTest, AnEmptyLinkOrNoButtonIsReportedBeforeTheFirstFrameAndOpensNothing) {
    platform::World world;
    LinkButton empty = makeLinkButton(world);
    platform::Object* bare = world.createObject("Bare");
    auto* unbound = bare->addComponent<QuickLinkButton>();
    // Written straight to the field, not through SetLink(), so the missing button is first noticed
    // when the frame starts the component.
    unbound->link = "https://www.partner.example/privacy";
    world.runFrame(1.0f / 60);
    EXPECT_EQ(Console::capturedTexts(platform::LogLevel::Error),
              (std::vector<std::string>{"Please set link properly!", "Please set link properly!"}));
    Console::clearCaptured();
    // The button still accepts the click; the empty console shows that nothing was opened.
    EXPECT_TRUE(empty.object->getComponent<platform::Button>()->click());
    EXPECT_TRUE(Console::capturedTexts().empty());
}

TEST(PartnerLinks, TheModulesLinksBecomeButtonsInOrderUnderTheLinkRoot) {
    Console::startCapture();
    {
        consent_fixtures::ConsentRun run(::testing::TempDir() + "consent_links_test");
        platform::Object* root = run.flow().linkRoot.get();
        const auto& links = run.man()->partnerLinks;
        ASSERT_FALSE(links.empty());
        ASSERT_EQ(root->transform().children().size(), links.size());
        // Shows the flow; no result is needed, so there's no callback.
        run.flow().ReturnToFlow(nullptr);
        run.frames(1); // the list is laid out while it is shown
        // Positions count upwards, so each top must be below the last; 1 lies above the first
        // item, which may sit at 0.
        float previousTop = 1;
        for (std::size_t i = 0; i < links.size(); ++i) {
            platform::Object& item = root->transform().children()[i]->object();
            auto* quick = item.getComponent<QuickLinkButton>();
            ASSERT_NE(quick, nullptr);
            EXPECT_EQ(quick->link, links[i]);
            EXPECT_EQ(item.transform().localScale(), platform::Vec3(1, 1, 1));
            // Stacked from the top down.
            float top = item.getComponent<platform::RectTransform>()->anchoredPosition.y;
            EXPECT_LT(top, previousTop);
            previousTop = top;
        }
        EXPECT_TRUE(Console::capturedTexts(platform::LogLevel::Error).empty());
    }
    Console::stopCapture();
}
