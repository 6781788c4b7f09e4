// The real executable buys the first land plot: a scripted session earns gold
// at the shop and stands on the plot's pad; the event log then holds game
// start and level complete (1, 1). A second process finds the plot open and
// reports only its own game start.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct RunResult {
    int exitCode = -1;
    std::string out;
};

RunResult runGame(const std::string& args) {
    std::string command = std::string(CLANWOOD_BINARY) + " --headless --seed 7 " + args + " 2>/dev/null";
    RunResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// "name detail" of every publisher analytics row, in order.
std::vector<std::string> analyticsEvents(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dir / "services.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"<no event log>"};
    }
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, detail FROM events WHERE service = 'publisherAnalytics' ORDER BY id",
                       -1, &q, nullptr);
    while (q && sqlite3_step(q) == SQLITE_ROW) {
        std::string row = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
        out.push_back(detail.empty() ? row : row + " " + detail);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return out;
}

TEST(LandSession, TheFirstPlotIsBoughtReportedOnceAndOpenAfterARestart) {
    auto dir = std::filesystem::temp_directory_path() / "clanwood_land_session_test";
    std::filesystem::remove_all(dir);
    std::string common =
        "--data-dir " + dir.string() + " --scene " + CLANWOOD_ASSET_DIR + "/scenes/game.json";

    RunResult first = runGame(common + " --input " + CLANWOOD_FIXTURE_DIR + "/game/first_plot.jsonl" +
                              " --frames 3100 --dump-store");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    EXPECT_NE(first.out.find("REMAINING_WOODCOST_OF_BUILDING_1\tfloat\t0\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("REMAINING_COST_OF_LAND_1\tfloat\t0\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("ANALYTICS_LEVEL_NUM\tint\t2\n"), std::string::npos) << first.out;
    EXPECT_EQ(analyticsEvents(dir),
              (std::vector<std::string>{"gameStart", "levelComplete level=1, attempt=1"}));

    RunResult second = runGame(common + " --frames 5 --inspect Lands/Land1");
    ASSERT_EQ(second.exitCode, 0) << second.out;
    EXPECT_NE(second.out.find("    unlocked: true\n"), std::string::npos) << second.out;
    EXPECT_EQ(analyticsEvents(dir),
              (std::vector<std::string>{"gameStart", "levelComplete level=1, attempt=1", "gameStart"}));
}

} // namespace
