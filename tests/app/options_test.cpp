/*
 * Passes argument lists to parseOptions and checks either the filled Options or the exact error
 * text. Accepted flags are checked field by field, in one test for the general flags and one for
 * the screen flags, while refused ones sit in a table of arguments and messages. No game process
 * is started, so only the parsing is under test.
 */
#include <gtest/gtest.h>

#include "app/options.h"

using namespace app;

TEST(Options, GoodFlags) {
    Options o;
    std::string err;
    ASSERT_TRUE(parseOptions({"--headless", "--frames", "120", "--seed", "7", "--dt", "0.02", "--data-dir",
                              "/tmp/x", "--dump-store", "--log", "l.txt", "--write-journal", "j.txt"},
                             o, err))
        << err;
    EXPECT_TRUE(o.headless);
    // Frames and seed are read by dereferencing, which the ASSERT above allows for by ending the
    // test when parsing fails.
    EXPECT_EQ(*o.frames, 120);
    EXPECT_EQ(*o.seed, 7u);
    // With value_or a missing frame time becomes 0 and fails the comparison. The comparison allows
    // for float rounding, as 0.02 has no exact binary form.
    EXPECT_FLOAT_EQ(o.dt.value_or(0), 0.02f);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_TRUE(o.dumpStore);
    EXPECT_EQ(o.writeJournal, "j.txt");

    // The action name holds a space but is one argument. The text splits at the colon, so "victory
    // reset:3" gives the action "victory reset" and the write count 3.
    ASSERT_TRUE(parseOptions({"--kill-in-action", "victory reset:3"}, o, err)) << err;
    EXPECT_EQ(o.killInAction, "victory reset");
    EXPECT_EQ(o.killAfterWrites, 3);
}

TEST(Options, ScreenShapeAndLayoutReport) {
    Options o;
    std::string err;
    ASSERT_TRUE(parseOptions(
        {"--screen", "1170x2532", "--safe-insets", "0,141,0,102", "--layout-report", "l.tsv", "--show-fps"},
        o, err))
        << err;
    EXPECT_EQ(o.screen, (std::pair{1170, 2532}));
    // The order is left, top, right, bottom, so 141 is the top inset and 102 the bottom one.
    EXPECT_EQ(o.safeInsets, (std::array<int, 4>{0, 141, 0, 102}));
    EXPECT_EQ(o.layoutReport, "l.tsv");
    EXPECT_TRUE(o.showFps);
}

TEST(Options, BadFlagsAndValuesAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The cases cover missing values, malformed or out-of-range ones, and flags that need or
    // exclude another. A following flag is not taken as a value, so "--scene --headless" lacks
    // one, yet "-3" after --frames is read as a value and refused as a number. "nan" has its own
    // case because every ordering comparison with it is false, so a check for too small or too
    // large would let it pass.
    for (const Case& c :
         {Case{{"--bogus"}, "unknown flag \"--bogus\""},
          Case{{"--frames"}, "--frames needs a value"},
          Case{{"--frames", "ten"}, "--frames takes a whole number of frames, not \"ten\""},
          Case{{"--frames", "-3"}, "--frames takes a whole number of frames, not \"-3\""},
          Case{{"--seed", "1x"}, "--seed takes a whole number, not \"1x\""},
          Case{{"--dt", "0"}, "--dt takes a frame time in seconds above 0 and at most 1, not \"0\""},
          Case{{"--dt", "nan"}, "--dt takes a frame time in seconds above 0 and at most 1, not \"nan\""},
          Case{{"--scene", "--headless"}, "--scene needs a value"},
          Case{{"--input", "--frames", "5"}, "--input needs a value"},
          Case{{"--screenshot", "a.png"}, "--screenshot needs --frames"},
          Case{{"--autoplay", "--autoplay-limit", "0"},
               "--autoplay-limit takes minutes of game time above 0, not \"0\""},
          Case{{"--report", "out"}, "--report needs --autoplay"},
          Case{{"--autoplay-limit", "5"}, "--autoplay-limit needs --autoplay"},
          Case{{"--kill-in-action", "victory reset"},
               "--kill-in-action takes ACTION:K with K a write count from 1, not \"victory reset\""},
          Case{{"--kill-in-action", "trade:0"},
               "--kill-in-action takes ACTION:K with K a write count from 1, not \"trade:0\""},
          Case{{"--autoplay", "--input", "a.jsonl"}, "--autoplay plays by itself; drop --input and --replay"},
          Case{{"--screen", "1080"},
               "--screen takes a size in pixels as WIDTHxHEIGHT (1 to 16384 each), not \"1080\""},
          Case{{"--screen", "0x1920"},
               "--screen takes a size in pixels as WIDTHxHEIGHT (1 to 16384 each), not \"0x1920\""},
          Case{{"--screen", "1080x1920x3"},
               "--screen takes a size in pixels as WIDTHxHEIGHT (1 to 16384 each), not \"1080x1920x3\""},
          Case{{"--safe-insets", "0,10,0"},
               "--safe-insets takes four pixel counts LEFT,TOP,RIGHT,BOTTOM, not \"0,10,0\""},
          Case{{"--safe-insets", "0,-1,0,0"},
               "--safe-insets takes four pixel counts LEFT,TOP,RIGHT,BOTTOM, not \"0,-1,0,0\""},
          Case{{"--layout-report"}, "--layout-report needs a value"}}) {
        // Fresh objects for each case keep a value or message from an earlier one out of the
        // result.
        Options o;
        std::string err;
        EXPECT_FALSE(parseOptions(c.args, o, err));
        // The whole message is compared, so changing its wording in the parser means changing this
        // table too.
        EXPECT_EQ(err, c.message);
    }
}
