// scripts/balance.sh on two seeds: the table has a row per seed with every
// column, the game times lie within the run's limit and in the tutorial's
// order, and the page shows the three charts it draws.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

// A CSV line's fields; a quoted field may hold commas and doubled quotes.
std::vector<std::string> fields(const std::string& line) {
    // Starting with one empty field means an empty line gives one field rather than none, and a
    // trailing comma gives a last empty one: a,b, becomes a, b and an empty string.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // This test has to come before the plain quote test. Inside quotes a doubled quote stands
        // for one literal quote, and skipping its second half keeps it from closing the field.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            out.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BalanceScript, TwoSeedsGiveATableAndAPageWithFiguresInRange) {
    // The process id keeps two runs of this test at the same time out of each other's folder; the
    // removal clears what an earlier process with the same id may have left.
    const auto dir =
        std::filesystem::temp_directory_path() / ("clanwood_balance_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    const std::string script = std::string(CLANWOOD_ASSET_DIR) + "/../scripts/balance.sh";
    const int limitMinutes = 45;
    // The limit goes to the script in minutes, while the table's times are checked in seconds, so
    // 45 becomes 2700 below.
    auto run =
        test_support::runProgram("/bin/bash", {script, "2", "--jobs", "2", "--out", dir.string(), "--game",
                                               CLANWOOD_BINARY, "--limit", std::to_string(limitMinutes)});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    std::ifstream csv(dir / "balance.csv");
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    const auto header = fields(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(csv, line)) {
        const auto values = fields(line);
        // This must stop the test rather than only record a failure, because the next loop reads
        // values by the header's positions and a short row would be read past its end.
        ASSERT_EQ(values.size(), header.size()) << line;
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < header.size(); ++i) row[header[i]] = values[i];
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 2u);
    std::vector<std::string> timed;
    // These are prefixes, step1 to step8; the time column of each is found below by adding
    // "_time".
    for (int k = 1; k <= 8; ++k) timed.push_back("step" + std::to_string(k));
    for (const char* column : {"seed", "result", "reason", "troops_lost", "attempts_failed", "end_time",
                               "start_wood", "start_gold", "start_food", "end_wood", "step8_troops"})
        EXPECT_NE(std::find(header.begin(), header.end(), column), header.end()) << column;
    // Rows must come in seed order although two jobs are asked for: row 0 holds seed 1 and row 1
    // holds seed 2.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto& row = rows[i];
        SCOPED_TRACE(row["seed"]);
        EXPECT_EQ(row["seed"], std::to_string(i + 1));
        ASSERT_TRUE(row["result"] == "win" || row["result"] == "stuck") << row["result"];
        // Both sides are booleans, so a win must have an empty reason and a stuck seed must give
        // one.
        EXPECT_EQ(row["reason"].empty(), row["result"] == "win");
        double previous = 0;
        for (const auto& step : timed) {
            if (row[step + "_time"].empty()) continue; // a stuck seed stops early
            const double at = std::stod(row[step + "_time"]);
            EXPECT_GE(at, previous) << step;
            EXPECT_LE(at, limitMinutes * 60.0) << step;
            // Only a step that has a time moves this on, so a later step is compared with the last
            // one reached. Equal times pass.
            previous = at;
        }
        // The end may lie one second past the limit, up to 2701, while the steps get no such
        // margin.
        EXPECT_LE(std::stod(row["end_time"]), limitMinutes * 60.0 + 1);
        EXPECT_GE(std::stoi(row["troops_lost"]), 0);
        EXPECT_GE(std::stoi(row["attempts_failed"]), 0);
        for (const char* pool : {"start_wood", "start_gold", "start_food", "end_wood"})
            EXPECT_GE(std::stod(row[pool]), 0) << pool;
    }
    const std::string page = readFile(dir / "balance.html");
    for (const char* chart : {"tutorial.png", "victory.png", "steps.png"}) {
        EXPECT_NE(page.find(chart), std::string::npos) << chart;
        // The size bound catches a chart that was created but left empty or nearly so.
        EXPECT_GT(std::filesystem::file_size(dir / chart), 1000u) << chart;
    }
    EXPECT_NE(page.find("Slowest step"), std::string::npos);
    // A failed ASSERT above returns before this line, so the folder then stays on disk for a look
    // at its files.
    std::filesystem::remove_all(dir);
}

TEST(BalanceScript, ABadCountIsRefusedWithOneLine) {
    const std::string script = std::string(CLANWOOD_ASSET_DIR) + "/../scripts/balance.sh";
    // The three cases are a count of zero, a word and a negative number; each must end with exit
    // code 2 and the script's own prefix on standard error.
    for (const char* count : {"0", "ten", "-3"}) {
        auto run = test_support::runProgram("/bin/bash", {script, count, "--game", CLANWOOD_BINARY});
        EXPECT_EQ(run.exitCode, 2) << count;
        EXPECT_NE(run.err.find("balance.sh: "), std::string::npos) << count << run.err;
    }
}

} // namespace
