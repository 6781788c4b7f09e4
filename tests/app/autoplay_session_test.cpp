// The bot plays the real executable headless on one seed: the tutorial's
// steps come in order within 10 minutes of game time, every clan falls within
// 45, the report holds the CSV and its chart, and a second process finds the
// store exactly as the bot left it. After a victory, and from a store left
// mid-tutorial with nothing built, the next game is won too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "game_process.h"

namespace {

// The rfind call with position 0 can match only at the start of the line, so a prefix that turns
// up later in a line does not count. Lines keep the order in which the game printed them, which
// the callers rely on when they look at the first and last one.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// The store dump's lines (key, kind and value, tab-separated).
std::vector<std::string> storeLines(const std::string& out) {
    // The tab is the only mark that tells a dump line from the rest of the output, so the bot's
    // "autoplay: " lines can share the same text without being taken for rows.
    std::vector<std::string> rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find('\t') != std::string::npos) rows.push_back(line);
    return rows;
}

// "autoplay: M:SS ..." in seconds.
int gameSeconds(const std::string& line) {
    // The text "autoplay: " is 10 characters long, so the clock starts at index 10 and runs to the
    // next space. For "autoplay: 3:07 tutorial ..." the clock is "3:07" and the result is 3 * 60 +
    // 7 = 187. A line without a number there makes std::stoi throw, which fails the test.
    const std::string clock = line.substr(10, line.find(' ', 10) - 10);
    return std::stoi(clock.substr(0, clock.find(':'))) * 60 + std::stoi(clock.substr(clock.find(':') + 1));
}

TEST(AutoplaySession, TheBotWinsThroughTheTutorialAndLeavesTheStoreForTheNextStart) {
    // The process id keeps test processes that run side by side out of each other's folders. Ids
    // are reused, so whatever an earlier process left under the same name is removed first.
    auto dir = std::filesystem::temp_directory_path() / ("clanwood_autoplay_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir); // --report makes only its own last folder
    const auto report = dir / "report";
    auto bot = test_support::runGame({"--headless", "--seed", "1", "--data-dir", (dir / "data").string(),
                                      "--autoplay", "--autoplay-limit", "45", "--report", report.string(),
                                      "--dump-store"});
    ASSERT_EQ(bot.exitCode, 0) << bot.out << bot.err;
    const auto lines = linesStartingWith(bot.out, "autoplay: ");
    const std::vector<std::string> expected = {
        "tutorial step 1 of 8 done (more than 50 wood)",
        "tutorial step 2 of 8 done (the shop built)",
        "tutorial step 3 of 8 done (4 gold)",
        "tutorial step 4 of 8 done (the first plot bought)",
        "tutorial step 5 of 8 done (more than 150 food)",
        "tutorial step 6 of 8 done (the barracks built)",
        "tutorial step 7 of 8 done (three troops)",
        "tutorial step 8 of 8 done (the tutorial clan beaten)",
        "clan TutorialClan beaten (1 so far)",
        "clan HillClan beaten (2 so far)",
        "clan RidgeClan beaten (3 so far)",
        "every clan beaten: victory",
    };
    // This has to be an ASSERT: the loop below indexes lines by the length of expected, and a
    // shorter list would be read past its end.
    ASSERT_EQ(lines.size(), expected.size()) << bot.out;
    int previous = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // The first space from index 10 on is the one after the clock, so what follows it is the
        // message without its time. In "autoplay: 3:07 tutorial step 1 ..." that space is at 14
        // and the message starts at 15.
        const std::string what = lines[i].substr(lines[i].find(' ', 10) + 1);
        EXPECT_EQ(what, expected[i]);
        const int at = gameSeconds(lines[i]);
        // Equal times are allowed, because two events may be reported in the same second of game
        // time.
        EXPECT_GE(at, previous);
        // Indices 0 to 7 are the eight tutorial steps, due by 600 seconds; the clan lines and the
        // victory after them have until 2700.
        EXPECT_LE(at, i < 8 ? 10 * 60 : 45 * 60);
        previous = at;
    }
    EXPECT_TRUE(bot.errorLines().empty()) << bot.err;

    std::ifstream csv(report / "autoplay.csv");
    std::string header;
    std::getline(csv, header);
    EXPECT_EQ(header, "time,wood,gold,food,troops,plots,clans,tutorial");
    // The overload of file_size without an error code throws when the file is missing, so a chart
    // that was never written fails here as well as one that is nearly empty.
    EXPECT_GT(std::filesystem::file_size(report / "autoplay.png"), 1000u);

    // The win ran the game-wide reset; the finished tutorial stays finished.
    auto next = test_support::runGame(
        {"--headless", "--frames", "0", "--data-dir", (dir / "data").string(), "--dump-store"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    const auto left = storeLines(bot.out);
    // The second process runs no frames, so a row that merely starting the game adds, drops or
    // changes shows up as a difference. The order of the rows counts too.
    EXPECT_EQ(storeLines(next.out), left);
    EXPECT_NE(std::find(left.begin(), left.end(), "TUT_STATE\tint\t8"), left.end());
    std::filesystem::remove_all(dir);
}

// The rows of DIR/milestones.csv, header first.
std::vector<std::string> milestoneRows(const std::filesystem::path& report) {
    // A missing file gives no rows rather than an error, so callers check the size before they
    // index the result.
    std::ifstream csv(report / "milestones.csv");
    std::vector<std::string> rows;
    for (std::string line; std::getline(csv, line);) rows.push_back(line);
    return rows;
}

// Only the first comma matters, so commas inside a quoted note further along do no harm. A row
// without a comma comes back whole.
std::string firstField(const std::string& row) {
    return row.substr(0, row.find(','));
}

TEST(AutoplaySession, AfterAVictoryTheNextGameOnTheSameStoreIsWonToo) {
#ifndef NDEBUG
    // Two whole games take minutes under the sanitizers; CI runs this in its Release build.
    GTEST_SKIP() << "two whole games are played in the Release build";
#endif
    auto dir =
        std::filesystem::temp_directory_path() / ("clanwood_autoplay_again_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir); // --report makes only its own last folder
    // Both games share this data folder, which is the point of the test, while each gets a report
    // folder of its own so that the second cannot pass on the first one's files.
    const std::string data = (dir / "data").string();
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        const auto report = dir / ("report" + std::to_string(game));
        auto bot =
            test_support::runGame({"--headless", "--seed", std::to_string(game + 1), "--data-dir", data,
                                   "--autoplay", "--autoplay-limit", "45", "--report", report.string()});
        ASSERT_EQ(bot.exitCode, 0) << bot.out << bot.err;
        const auto lines = linesStartingWith(bot.out, "autoplay: ");
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("every clan beaten: victory"), std::string::npos) << bot.out;
        // The second game starts with the tutorial finished: no step to report,
        // and no clan reported beaten before the game has run.
        const auto steps = linesStartingWith(bot.out, "autoplay: 0:00");
        EXPECT_TRUE(steps.empty()) << bot.out;
        // Two truth values are compared: game 1 must mention a tutorial step (false equals false)
        // and game 2 must not (true equals true).
        EXPECT_EQ(bot.out.find("tutorial step") == std::string::npos, game == 2) << bot.out;
        const auto rows = milestoneRows(report);
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[0], "milestone,time,wood,gold,food,troops,troops_lost,attempts_failed,note");
        EXPECT_EQ(firstField(rows[1]), "start");
        EXPECT_EQ(firstField(rows.back()), "victory");
        // Three clan rows are expected in the second game as well, so the clans beaten in the
        // first must stand again after its victory.
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                [](const std::string& r) { return r.rfind("clan:", 0) == 0; }),
                  3);
    }
    std::filesystem::remove_all(dir);
}

TEST(AutoplaySession, AStoreLeftMidTutorialWithNothingBuiltIsWon) {
    auto dir = std::filesystem::temp_directory_path() / ("clanwood_autoplay_mid_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    const std::string data = (dir / "data").string();
    // This run of no frames only creates the store with its table, which the INSERT below needs.
    ASSERT_EQ(test_support::runGame({"--headless", "--frames", "0", "--data-dir", data}).exitCode, 0);
    sqlite3* db = nullptr;
    // sqlite3_open would quietly make an empty database if the path were wrong; the INSERT would
    // then fail for want of the entries table, so a wrong path cannot go unnoticed.
    ASSERT_EQ(sqlite3_open((dir / "data" / "store.db").string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT OR REPLACE INTO entries VALUES('TUT_STATE', 'int', 3)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // The connection is closed before the game starts, so the test holds no handle on the file the
    // bot is about to write.
    sqlite3_close(db);
    auto bot = test_support::runGame(
        {"--headless", "--seed", "1", "--data-dir", data, "--autoplay", "--autoplay-limit", "45"});
    ASSERT_EQ(bot.exitCode, 0) << bot.out << bot.err;
    const auto lines = linesStartingWith(bot.out, "autoplay: ");
    ASSERT_FALSE(lines.empty());
    // TUT_STATE 3 stands for three steps done, so the first step the bot can report is the fourth.
    EXPECT_NE(lines.front().find("tutorial step 4 of 8 done"), std::string::npos) << bot.out;
    EXPECT_NE(lines.back().find("every clan beaten: victory"), std::string::npos) << bot.out;
    std::filesystem::remove_all(dir);
}

TEST(AutoplaySession, AResumedGameReportsOnlyTheClansItBeatsAndAStopSaysWhy) {
    auto dir =
        std::filesystem::temp_directory_path() / ("clanwood_autoplay_resume_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir); // --report makes only its own last folder
    const std::string data = (dir / "data").string();
    auto first = test_support::runGame({"--headless", "--seed", "1", "--data-dir", data, "--autoplay",
                                        "--autoplay-limit", "6", "--report", (dir / "first").string()});
    // Six minutes are meant to be enough for the tutorial clan but not for all three, and a run
    // that ends without victory exits with 1.
    ASSERT_EQ(first.exitCode, 1) << first.out << first.err;
    ASSERT_NE(first.out.find("clan TutorialClan beaten (1 so far)"), std::string::npos) << first.out;
    // The stop names its reason after the goal, and closes the milestones with it.
    ASSERT_EQ(first.errorLines().size(), 1u) << first.err;
    const std::string stuck = first.errorLines()[0];
    EXPECT_NE(stuck.find("stuck at the tutorial done, 1 clans beaten, trying to "), std::string::npos)
        << stuck;
    // The search for ": " starts at "trying to ", so a colon earlier in the line cannot pass for
    // the one before the reason. If "trying to " is absent the search starts at npos and fails
    // too.
    EXPECT_NE(stuck.find(": ", stuck.find("trying to ")), std::string::npos) << stuck;
    const auto rows = milestoneRows(dir / "first");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(firstField(rows.back()), "stuck");
    EXPECT_EQ(rows.back().back(), '"'); // the reason, quoted: it holds commas

    auto resumed = test_support::runGame(
        {"--headless", "--seed", "1", "--data-dir", data, "--autoplay", "--autoplay-limit", "45"});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.out << resumed.err;
    const auto clans = linesStartingWith(resumed.out, "autoplay: ");
    // Two clans and the victory make three lines; a repeated tutorial step would make it more.
    ASSERT_EQ(clans.size(), 3u) << resumed.out;
    EXPECT_EQ(resumed.out.find("TutorialClan"), std::string::npos) << resumed.out;
    // The count goes on from the clan beaten in the first process, so it comes from the store and
    // not from this run alone.
    EXPECT_NE(clans[0].find("beaten (2 so far)"), std::string::npos) << resumed.out;
    std::filesystem::remove_all(dir);
}

TEST(AutoplaySession, TheSameSeedPlaysTheSameGame) {
    auto dir =
        std::filesystem::temp_directory_path() / ("clanwood_autoplay_seed_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::vector<std::string> runs[2];
    for (auto& lines : runs) {
        // Each run starts without a store and under the same path, so neither saved progress nor a
        // folder name can make the two outputs differ.
        std::filesystem::remove_all(dir);
        auto run = test_support::runGame({"--headless", "--seed", "5", "--data-dir", dir.string(),
                                          "--autoplay", "--autoplay-limit", "2", "--dump-store"});
        lines = linesStartingWith(run.out, "autoplay: ");
        // The store's rows join the bot's lines, so one comparison covers both what was reported
        // and what was saved.
        for (auto& row : storeLines(run.out)) lines.push_back(row);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Two runs that printed nothing would compare equal, so the output must also hold something.
    EXPECT_FALSE(runs[0].empty());
    std::filesystem::remove_all(dir);
}

} // namespace
