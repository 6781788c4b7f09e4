/*
 * Checks three small helpers: a console writer that can wrap text in a colour tag, a string
 * cleaner with an exact comparison, and a pair of identifiers from which the running platform
 * picks one. The console tests share a fixture because they compare all lines captured. The
 * identifier tests work on global settings, so each starts by resetting them.
 */
#include <gtest/gtest.h>

#include "framework/clean_string.h"
#include "framework/id_keeper.h"
#include "framework/string_debug.h"
#include "platform/core/console.h"
#include "platform/core/settings.h"
#include "tests/support/fresh_process.h"

using namespace KestroSDK;
using platform::Console;
using platform::ConsoleLine;

namespace {
// Two aliases of one fixture give the groups their own suite names while the set-up stays the
// same.
struct Captured : test_support::ProcessTest {};
using StringDebugTest = Captured;
using CleanStringTest = Captured;
} // namespace

TEST_F(StringDebugTest, ColouredAndPlainLinesAreInformationLines) {
    StringDebug::Log("abc", "ff0000");
    StringDebug::Log("plain");
    std::vector<ConsoleLine> expected{{platform::LogLevel::Info, "<color=#ff0000>abc</color>"},
                                      {platform::LogLevel::Info, "plain"}};
    EXPECT_EQ(Console::captured(), expected);
}

TEST_F(CleanStringTest, DropsOnlySpacesAndWritesTheResult) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a b  c ", "abc"}, {"   ", ""}, {"", ""}, {"tab\tand\nline", "tab\tand\nline"}, {"none", "none"}};
    for (auto& c : cases) {
        // Each call writes exactly one line, even when nothing is left of the text, so lines of
        // earlier cases have to go first.
        Console::clearCaptured();
        EXPECT_EQ(CleanString::CleanWhiteSpace(c.in), c.out) << c.in;
        EXPECT_EQ(Console::capturedTexts(), std::vector<std::string>{c.out}) << c.in;
    }
}

TEST(CleanStringCompare, IsExactConcatenation) {
    struct Case {
        const char* og;
        const char* header;
        const char* target;
        bool equal;
    } cases[] = {
        {"AB_KEY_x", "AB_KEY_", "x", true},
        {"same", "", "same", true},
        {"same", "", "Same", false},
        {"AB_KEY_x", "AB_KEY_", "xy", false},
        {"AB_KEY", "AB_KEY_", "", false},
        {"ab_key_x", "AB_KEY_", "x", false},
        {"", "", "", true},
    };
    // The first text must equal header plus target: "AB_KEY_" + "x" matches "AB_KEY_x", but
    // "AB_KEY" lacks the last underscore and fails.
    for (auto& c : cases) EXPECT_EQ(CleanString::Compare(c.og, c.header, c.target), c.equal) << c.og;
}

TEST(IDKeeperTest, ValidityFollowsTheRunningPlatformsIdentifier) {
    platform::Settings::global().reset(); // the default platform, "Android"
    EXPECT_FALSE(IDKeeper().isValid());
    EXPECT_TRUE(IDKeeper("droid-unit", "").isValid());
    EXPECT_FALSE(IDKeeper("", "ios-unit").isValid());
    IDKeeper both("droid-unit", "ios-unit");
    const std::string& asText = both;
    EXPECT_EQ(asText, "droid-unit");
    EXPECT_EQ(both.id(), "droid-unit");
}

TEST(IDKeeperTest, OtherMobilePlatformUsesItsOwnIdentifier) {
    auto& s = platform::Settings::global();
    s.reset();
    s.set("platform.name", platform::SettingValue::ofString("IPhonePlayer"));
    EXPECT_EQ(IDKeeper("droid-unit", "ios-unit").id(), "ios-unit");
    EXPECT_FALSE(IDKeeper("droid-unit", "").isValid());
    // Settings are global, so without this a later test would still run as the other platform.
    s.reset();
}
