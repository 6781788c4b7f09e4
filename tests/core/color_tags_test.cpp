// Colour tags: the overlay shows "<color=#rrggbb>text</color>" in its colour,
// a terminal in its ANSI colour, and anything that is not a well-formed tag
// stays plain text.
#include <gtest/gtest.h>

#include "platform/core/color_tags.h"

using namespace platform;

// Text outside a tag becomes a run of its own, but two tags side by side leave no empty run
// between them. Six digits give full alpha; eight digits carry it in the last pair, so 80 is 128 /
// 255, about 0.5.
TEST(ColorTags, SplitIntoColouredRuns) {
    auto runs = splitColorTags("init <color=#00ff00>ok</color> in 3 ms");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "init ");
    EXPECT_FALSE(runs[0].colored);
    EXPECT_EQ(runs[1].text, "ok");
    EXPECT_TRUE(runs[1].colored);
    EXPECT_EQ(runs[1].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(runs[2].text, " in 3 ms");

    auto two = splitColorTags("<color=#FF000080>a</color><color=#0000ff>b</color>");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0].color.a, 128.0f / 255, 1e-6);
    EXPECT_EQ(two[1].text, "b");
}

// One bad tag makes the whole line a single uncoloured run with the tag text kept. An empty line
// gives no runs, so callers can't count on a first one.
TEST(ColorTags, MalformedTagsStayPlain) {
    for (const char* line :
         {"<color=#zzzzzz>x</color>", "<color=#00ff00>never closed", "a < b", "<color=#12>x</color>"}) {
        auto runs = splitColorTags(line);
        ASSERT_EQ(runs.size(), 1u) << line;
        EXPECT_FALSE(runs[0].colored) << line;
        EXPECT_EQ(runs[0].text, line);
    }
    EXPECT_TRUE(splitColorTags("").empty());
}

// The hex pairs turn into decimal, FF8000 into 255;128;0, and alpha is dropped. A tag that never
// closes emits no escape code, so its colour can't spill into later lines.
TEST(ColorTags, TerminalColoursAsAnsiCodes) {
    struct Case {
        const char* line;
        const char* shown;
    };
    const Case cases[] = {
        {"plain line", "plain line"},
        {"<color=#00ffff>Kestro Created</color>", "\x1b[38;2;0;255;255mKestro Created\x1b[0m"},
        {"a <color=#FF8000>b</color> c", "a \x1b[38;2;255;128;0mb\x1b[0m c"},
        {"<color=#ff000080>half</color>", "\x1b[38;2;255;0;0mhalf\x1b[0m"},
        {"<color=#00ff00>never closed", "<color=#00ff00>never closed"},
        {"<color=#zzzzzz>x</color>", "<color=#zzzzzz>x</color>"},
        {"a < b", "a < b"},
    };
    for (const Case& c : cases) EXPECT_EQ(colorTagsToAnsi(c.line), c.shown) << c.line;
}
