#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/console.h"
#include "platform/core/settings.h"

using namespace platform;

TEST(Application, OnlyAbsoluteHttpUrlsOpen) {
    Application::setHeadless(true);
    struct Case {
        const char* url;
        bool ok;
    };
    for (Case c : {Case{"https://example.org/privacy", true}, Case{"HTTP://example.org", true},
                   Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                   Case{"https://", false}, Case{"/relative/path", false}, Case{"https://a b", false},
                   Case{"https://x.org/a;b$(c)`d`", true}, Case{"", false}}) {
        Console::startCapture();
        EXPECT_EQ(Application::openURL(c.url), c.ok) << c.url;
        Console::stopCapture();
        ASSERT_EQ(Console::captured().size(), 1u);
        if (!c.ok) {
            EXPECT_EQ(Console::captured()[0].level, LogLevel::Error);
            EXPECT_NE(Console::captured()[0].text.find(c.url), std::string::npos);
        }
    }
}

TEST(Application, PlatformFactsComeFromSettings) {
    Settings::global().reset();
    EXPECT_EQ(Application::platformName(), "Android");
    Settings::global().set("platform.name", SettingValue::ofString("IPhonePlayer"));
    EXPECT_TRUE(Application::isIOS());
    Settings::global().reset();

    int seen = -1;
    int id = Application::addPauseListener([&](bool p) { seen = p; });
    Application::notifyPause(true);
    EXPECT_EQ(seen, 1);
    Application::removePauseListener(id);
    Application::notifyPause(false);
    EXPECT_EQ(seen, 1);
}
