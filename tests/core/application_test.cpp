/*
 * Checks which URLs Application agrees to open, that launching the opener leaves no process
 * behind, and that platform facts and pause listeners follow the current state. The tests work on
 * state shared by the whole process: the headless flag, the global settings, the console capture
 * and PATH. Each one therefore sets what it needs first, and the last one puts PATH and the
 * headless flag back.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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
    // The scheme matches in either case, the host can't be empty and a space is refused, while
    // shell characters in the path are accepted. Accepted or not, a call logs exactly one line,
    // which the index 0 below relies on.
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

    // Starting at -1 tells "never called" from false (0) and true (1). After the removal, seen has
    // to stay 1 although false is sent.
    int seen = -1;
    int id = Application::addPauseListener([&](bool p) { seen = p; });
    Application::notifyPause(true);
    EXPECT_EQ(seen, 1);
    Application::removePauseListener(id);
    Application::notifyPause(false);
    EXPECT_EQ(seen, 1);
}

// With a window, the URL goes to xdg-open (here a stand-in on PATH), and no
// child of the game is left behind once the call returns.
TEST(Application, OpeningAUrlLeavesNoChildProcessBehind) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "clanwood_open_url";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_directories(dir / "empty");
    std::ofstream(dir / "bin/xdg-open") << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(dir / "bin/xdg-open", std::filesystem::perms::owner_all);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    Application::setHeadless(false);
    Console::startCapture();
    for (int i = 0; i < 3; ++i) {
        setenv("PATH", (dir / "bin").c_str(), 1);
        EXPECT_TRUE(Application::openURL("https://example.org/privacy"));
        setenv("PATH", (dir / "empty").c_str(), 1);
        EXPECT_FALSE(Application::openURL("https://example.org/privacy"));
        errno = 0;
        // With WNOHANG, waitpid gives 0 for a child still running and a process id for one that
        // ended unreaped. Only -1 with ECHILD means that there is no child at all.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
    Console::stopCapture();
    setenv("PATH", savedPath.c_str(), 1);
    Application::setHeadless(true);
    EXPECT_EQ(Console::capturedTexts(LogLevel::Error),
              std::vector<std::string>(3, "could not start xdg-open for https://example.org/privacy"));
    std::filesystem::remove_all(dir);
}
