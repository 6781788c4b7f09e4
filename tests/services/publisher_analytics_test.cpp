// The publisher's analytics kit stand-in: each report is one event log row,
// readable with sqlite3, and one console information line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sqlite3.h>

#include "platform/core/console.h"
#include "platform/core/world.h"
#include "platform/services/publisher_analytics.h"
#include "platform/services/service_event_log.h"
#include "platform/store/store.h"
#include "tests/support/fresh_process.h"

using namespace platform;

namespace {

struct Row {
    std::string service, name, detail;
    // Lets EXPECT_EQ compare whole vectors of rows, field by field.
    bool operator==(const Row&) const = default;
};

// Sorting by id gives the rows back in the order they were logged, so a test can compare them with
// its calls one for one.
std::vector<Row> eventRows() {
    std::vector<Row> out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(ServiceEventLog::filePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT service, name, detail FROM events ORDER BY id", -1, &q, nullptr),
              SQLITE_OK);
    // The copy into a string is needed: the pointer from sqlite3_column_text is good only until
    // the next step or finalize.
    auto text = [&](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, i))); };
    while (q && sqlite3_step(q) == SQLITE_ROW) out.push_back({text(0), text(1), text(2)});
    sqlite3_finalize(q);
    sqlite3_close(db);
    return out;
}

struct PublisherAnalyticsTest : test_support::ProcessTest {
    void SetUp() override {
        std::string dir = ::testing::TempDir() + "publisher_analytics_test_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Rows left by an earlier run of the same test would otherwise be counted with the new
        // ones.
        std::filesystem::remove_all(dir);
        setDataDirectory(dir);
        ServiceEventLog::close();
    }
    void TearDown() override { ServiceEventLog::close(); }
};

TEST_F(PublisherAnalyticsTest, EachReportIsOneRowAndOneInformationLine) {
    World world;
    PublisherAnalytics::gameStarted();
    PublisherAnalytics::levelFailed(1, 1);
    PublisherAnalytics::levelFailed(1, 2);
    PublisherAnalytics::levelCompleted(1, 3);
    // Only the fields set here show up in the logged detail: score, reward and missionName follow
    // level and attempt, and the fields left alone are not mentioned.
    LevelCompleteDetails complete;
    complete.score = 120;
    complete.reward = 5;
    complete.missionName = "north woods";
    PublisherAnalytics::levelCompleted(2, 1, complete);
    LevelFailDetails fail;
    fail.levelCollection1 = "clans";
    fail.additionalData = "{\"troops\":0}";
    PublisherAnalytics::levelFailed(3, 4, fail);
    // Ends the service's own use of the file before eventRows opens it.
    ServiceEventLog::close();

    // Six calls give six rows. A game start has no detail, and additionalData is logged as it was
    // passed, quotes and braces included.
    const std::vector<Row> expected = {
        {"publisherAnalytics", "gameStart", ""},
        {"publisherAnalytics", "levelFail", "level=1, attempt=1"},
        {"publisherAnalytics", "levelFail", "level=1, attempt=2"},
        {"publisherAnalytics", "levelComplete", "level=1, attempt=3"},
        {"publisherAnalytics", "levelComplete",
         "level=2, attempt=1, score=120, reward=5, missionName=north woods"},
        {"publisherAnalytics", "levelFail",
         "level=3, attempt=4, levelCollection1=clans, additionalData={\"troops\":0}"},
    };
    EXPECT_EQ(eventRows(), expected);
    std::vector<std::string> lines = Console::capturedTexts(LogLevel::Info);
    // Has to stop the test on a mismatch, because the lines are indexed next.
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines[0], "publisher analytics: gameStart");
    EXPECT_EQ(lines[3], "publisher analytics: levelComplete level=1, attempt=3");
    EXPECT_TRUE(Console::capturedTexts(LogLevel::Error).empty());
}

TEST_F(PublisherAnalyticsTest, AnUnwritableLogStillGivesTheConsoleLines) {
    // SQLite cannot open a directory as a database. This has to come after SetUp, which empties
    // the data directory, and before the first report, which would create the file.
    std::filesystem::create_directories(ServiceEventLog::filePath()); // a folder where the file should be
    World world;
    PublisherAnalytics::levelCompleted(4, 2);
    PublisherAnalytics::gameStarted();
    // Both lines arrive in call order although neither report can be stored.
    EXPECT_EQ(Console::capturedTexts(LogLevel::Info),
              (std::vector<std::string>{"publisher analytics: levelComplete level=4, attempt=2",
                                        "publisher analytics: gameStart"}));
    // Two reports fail to reach the file, yet there is a single error line.
    ASSERT_EQ(Console::capturedTexts(LogLevel::Error).size(), 1u); // reported once
}

} // namespace
