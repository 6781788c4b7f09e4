// The bot plays the real executable headless on one seed: the tutorial's
// steps come in order within the game time the world is tuned for, the report
// holds the CSV and its chart, and a second process finds the store exactly
// as the bot left it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "game_process.h"

namespace {

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// The store dump's lines (key, kind and value, tab-separated).
std::vector<std::string> storeLines(const std::string& out) {
    std::vector<std::string> rows;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find('\t') != std::string::npos) rows.push_back(line);
    return rows;
}

// "autoplay: M:SS ..." in seconds.
int gameSeconds(const std::string& line) {
    const std::string clock = line.substr(10, line.find(' ', 10) - 10);
    return std::stoi(clock.substr(0, clock.find(':'))) * 60 + std::stoi(clock.substr(clock.find(':') + 1));
}

TEST(AutoplaySession, TheBotPlaysTheTutorialInOrderAndLeavesTheStoreForTheNextStart) {
    auto dir = std::filesystem::temp_directory_path() / ("clanwood_autoplay_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    const auto report = dir / "report";
    auto bot = test_support::runGame({"--headless", "--seed", "1", "--data-dir", (dir / "data").string(),
                                      "--autoplay", "--autoplay-limit", "4", "--report", report.string(),
                                      "--dump-store"});
    const auto steps = linesStartingWith(bot.out, "autoplay: ");
    ASSERT_GE(steps.size(), 7u) << bot.out << bot.err;
    const char* goals[] = {"(more than 50 wood)",     "(the shop built)",     "(4 gold)",
                           "(the first plot bought)", "(more than 150 food)", "(the barracks built)",
                           "(three troops)"};
    int previous = 0;
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(steps[std::size_t(i)]);
        EXPECT_NE(
            steps[std::size_t(i)].find("tutorial step " + std::to_string(i + 1) + " of 8 done " + goals[i]),
            std::string::npos);
        const int at = gameSeconds(steps[std::size_t(i)]);
        EXPECT_GE(at, previous);
        EXPECT_LE(at, 10 * 60);
        previous = at;
    }
    // The world holds no clan for the last step, so the bot says where it stopped.
    EXPECT_EQ(bot.exitCode, 1);
    ASSERT_EQ(bot.errorLines().size(), 1u) << bot.err;
    EXPECT_EQ(bot.errorLines()[0].rfind(
                  "autoplay: no victory after 4:00 of game time; stuck at tutorial step 8 of 8", 0),
              0u)
        << bot.errorLines()[0];

    std::ifstream csv(report / "autoplay.csv");
    std::string header;
    std::getline(csv, header);
    EXPECT_EQ(header, "time,wood,gold,food,troops,plots,clans,tutorial");
    EXPECT_GT(std::filesystem::file_size(report / "autoplay.png"), 1000u);

    auto next = test_support::runGame(
        {"--headless", "--frames", "0", "--data-dir", (dir / "data").string(), "--dump-store"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    const auto left = storeLines(bot.out);
    EXPECT_EQ(storeLines(next.out), left);
    EXPECT_NE(std::find(left.begin(), left.end(), "TUT_STATE\tint\t7"), left.end());
    std::filesystem::remove_all(dir);
}

TEST(AutoplaySession, TheSameSeedPlaysTheSameGame) {
    auto dir =
        std::filesystem::temp_directory_path() / ("clanwood_autoplay_seed_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::vector<std::string> runs[2];
    for (auto& lines : runs) {
        std::filesystem::remove_all(dir);
        auto run = test_support::runGame({"--headless", "--seed", "5", "--data-dir", dir.string(),
                                          "--autoplay", "--autoplay-limit", "2", "--dump-store"});
        lines = linesStartingWith(run.out, "autoplay: ");
        for (auto& row : storeLines(run.out)) lines.push_back(row);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_FALSE(runs[0].empty());
    std::filesystem::remove_all(dir);
}

} // namespace
