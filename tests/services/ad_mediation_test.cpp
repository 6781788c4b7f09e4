/*
 * Drives the ad mediation service's initialisation through a World's frames and checks when the
 * initialized event comes, which consent state it carries, and what reaches the console and the
 * SQLite event log. The tests write settings, add listeners and call initializeSdk, then step
 * frames, because the event is delivered from a frame and not from the call. Settings and the
 * event log are global to the process, so the fixture clears them around each test and gives each
 * test its own data directory. Log rows are read back through a separate SQLite connection.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sqlite3.h>

#include "platform/core/console.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/service_event_log.h"
#include "platform/store/store.h"
#include "tests/support/fresh_process.h"
#include "tests/support/placeholder_key.h"

using namespace platform;

namespace {
// A power of two, so sums of frames are exact in floating point: four frames are exactly 0.25 s
// and a delay can be checked to the frame.
constexpr float kFrame = 1.0f / 16;

struct Row {
    std::string name, detail;
    bool operator==(const Row&) const = default;
};

struct AdMediationTest : test_support::ProcessTest {
    std::string dir;
    void SetUp() override {
        // Named after the running test, so two tests never read each other's log.
        dir = ::testing::TempDir() + "ad_mediation_test_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A log left by an earlier run would add its rows to those the test expects.
        std::filesystem::remove_all(dir);
        setDataDirectory(dir);
        ServiceEventLog::close();
        Settings::global().reset();
    }
    void TearDown() override {
        ServiceEventLog::close();
        Settings::global().reset();
    }
    void set(const char* path, SettingValue v) { Settings::global().set(path, std::move(v)); }

    // Reads the log in the order it was written. Read-only mode makes a missing file fail the open
    // instead of creating an empty database. The service column is checked here, so Row leaves it
    // out.
    std::vector<Row> rows() {
        std::vector<Row> out;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(ServiceEventLog::filePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        EXPECT_EQ(
            sqlite3_prepare_v2(db, "SELECT service, name, detail FROM events ORDER BY id", -1, &q, nullptr),
            SQLITE_OK);
        // A failed prepare leaves q null and the loop is skipped; finalize and close both accept
        // null. The text pointers last only until the next step, so each row is copied into
        // strings.
        while (q && sqlite3_step(q) == SQLITE_ROW) {
            EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "adMediation");
            out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(q, 1)),
                           reinterpret_cast<const char*>(sqlite3_column_text(q, 2))});
        }
        // The statement goes first: sqlite3_close refuses to close a connection that still has one
        // open.
        sqlite3_finalize(q);
        sqlite3_close(db);
        return out;
    }
};
} // namespace

// Each case builds its own World and expects isInitialized() to be false again, so initialisation
// must not carry over from the World before.
TEST_F(AdMediationTest, EventArrivesInAFrameAfterTheRealTimeDelayWithTheConfiguredState) {
    struct Case {
        const char* setting; // null: not set
        ConsentDialogState expected;
    } cases[] = {{"Applies", ConsentDialogState::Applies},
                 {"DoesNotApply", ConsentDialogState::DoesNotApply},
                 {"Unknown", ConsentDialogState::Unknown},
                 {nullptr, ConsentDialogState::Unknown}};
    for (auto& c : cases) {
        // The last case sets no consent state, so what the case before it wrote has to be gone.
        Settings::global().reset();
        set("services.adMediation.initDelaySeconds", SettingValue::ofNumber(0.25));
        if (c.setting) set("services.adMediation.consentDialogState", SettingValue::ofString(c.setting));
        World world;
        world.clock().setTimeScale(0); // a paused game does not hold the service up
        std::vector<std::pair<std::uint64_t, ConsentDialogState>> events;
        AdMediationService::addInitializedListener([&](const AdMediationConfiguration& config) {
            events.push_back({world.clock().frameCount(), config.consentDialogState});
        });
        AdMediationService::initializeSdk();
        EXPECT_FALSE(AdMediationService::isInitialized());
        // Twice the four frames needed, so that a second delivery would show up in the count.
        for (int i = 0; i < 8; ++i) world.runFrame(kFrame);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].first, 4u); // 4 x 1/16 s of real time
        EXPECT_EQ(events[0].second, c.expected) << (c.setting ? c.setting : "absent");
        EXPECT_TRUE(AdMediationService::isInitialized());
    }
}

// Three frames are 0.1875 s, short of the default 0.2; the fourth makes 0.25 and brings a single
// event for the two calls. In the second round both settings are bad, and the event still comes
// within four frames, on the default delay.
TEST_F(AdMediationTest, DefaultDelayRepeatedCallsAndBadSettings) {
    World world;
    int events = 0;
    AdMediationService::addInitializedListener([&](const AdMediationConfiguration&) { ++events; });
    AdMediationService::initializeSdk();
    AdMediationService::initializeSdk(); // while pending: ignored
    for (int i = 0; i < 3; ++i) world.runFrame(kFrame);
    EXPECT_EQ(events, 0);
    world.runFrame(kFrame); // 0.25 s >= the default 0.2 s
    EXPECT_EQ(events, 1);

    set("services.adMediation.initDelaySeconds", SettingValue::ofString("soon"));
    set("services.adMediation.consentDialogState", SettingValue::ofString("Maybe"));
    // Drops earlier output, so the two errors counted below belong to the second initialisation.
    Console::clearCaptured();
    AdMediationService::initializeSdk(); // after initialisation: the event comes again
    for (int i = 0; i < 4; ++i) world.runFrame(kFrame);
    EXPECT_EQ(events, 2);
    std::vector<std::string> errors = Console::capturedTexts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("services.adMediation.initDelaySeconds"), std::string::npos);
    EXPECT_NE(errors[1].find("services.adMediation.consentDialogState"), std::string::npos);
}

// A delay beyond 30 s would hold the splash for ever: refused with a line
// naming the file the value came from, and the default used.
TEST_F(AdMediationTest, ADelayBeyondThirtySecondsIsRefusedNamingItsFile) {
    set("services.adMediation.initDelaySeconds", SettingValue::ofNumber(1e6));
    // Ties the "services" section to a path, which the error line then puts in place of a general
    // prefix.
    Settings::global().noteSource("services", "/data/settings.json");
    World world;
    int events = 0;
    AdMediationService::addInitializedListener([&](const AdMediationConfiguration&) { ++events; });
    AdMediationService::initializeSdk();
    // 0.3125 s: enough for the default 0.2 but nowhere near the 1e6 s asked for, so an event shows
    // that the default was used.
    for (int i = 0; i < 5; ++i) world.runFrame(kFrame);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(Console::capturedTexts(LogLevel::Error),
              std::vector<std::string>{"/data/settings.json: services.adMediation.initDelaySeconds must be a "
                                       "number of seconds from 0 to 30; using 0.2"});
}

// The log may describe a key by its length and form but must not hold its text. This is checked in
// the rows, in the console lines and in the raw file.
TEST_F(AdMediationTest, EveryCallAndEventIsLoggedAndTheKeyNeverIs) {
    const std::string key = test_support::placeholderSdkKey(11);
    World world;
    int id = AdMediationService::addInitializedListener([](const AdMediationConfiguration&) {});
    AdMediationService::setVerboseLogging(true);
    AdMediationService::setSdkKey(key);
    AdMediationService::initializeSdk();
    for (int i = 0; i < 4; ++i) world.runFrame(kFrame);
    AdMediationService::removeInitializedListener(id);
    AdMediationService::setSdkKey("short");
    // No frame runs after this call, so the expected rows end with initializeSdk and have no
    // second sdkInitialized.
    AdMediationService::initializeSdk();
    // Closed before the file is read, both by the query in rows() and as raw bytes further down.
    ServiceEventLog::close();
    EXPECT_EQ(rows(), (std::vector<Row>{
                          {"subscribeInitialized", ""},
                          {"setVerboseLogging", "True"},
                          {"setSdkKey", "86 characters, well formed"},
                          {"initializeSdk", "event in 0.2 s real time"},
                          {"sdkInitialized", "consentDialogState=Unknown"},
                          {"unsubscribeInitialized", ""},
                          {"setSdkKey", "5 characters, malformed"},
                          {"initializeSdk", "event in 0.2 s real time"},
                      }));
    // Verbose lines and the malformed-key warning are written, none with a key in it.
    auto lines = Console::capturedTexts();
    // Keeps the loop below from passing just because nothing was captured.
    EXPECT_GE(lines.size(), 3u);
    for (auto& l : lines) {
        EXPECT_EQ(l.find(key), std::string::npos) << l;
        EXPECT_EQ(l.find("short"), std::string::npos) << l;
    }
    // Searches the whole database file, since rows() sees only the columns it selects.
    std::ifstream file(ServiceEventLog::filePath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(bytes.find(key), std::string::npos);
}

// The subscription, the initializeSdk call and the event are each logged when the log works. Here
// they must yield one error between them, the service must still initialise, and the file must
// keep its contents.
TEST_F(AdMediationTest, UnusableEventLogIsReportedOnceAndLeftAlone) {
    // SetUp removed the directory, and an ofstream does not create one.
    std::filesystem::create_directories(dir);
    { std::ofstream(ServiceEventLog::filePath()) << "not a database, but someone's notes\n"; }
    World world;
    bool initialized = false;
    AdMediationService::addInitializedListener([&](const AdMediationConfiguration&) { initialized = true; });
    AdMediationService::initializeSdk();
    for (int i = 0; i < 4; ++i) world.runFrame(kFrame);
    EXPECT_TRUE(initialized);
    std::vector<std::string> errors = Console::capturedTexts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(ServiceEventLog::filePath()), std::string::npos);
    std::ifstream file(ServiceEventLog::filePath());
    std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(text, "not a database, but someone's notes\n");
}

// The throwing listener is added first, so an exception that broke off delivery in that order
// would leave second false.
TEST_F(AdMediationTest, FailingListenerIsLoggedAndTheOthersStillHear) {
    World world;
    bool second = false;
    AdMediationService::addInitializedListener(
        [](const AdMediationConfiguration&) { throw std::runtime_error("listener broke"); });
    AdMediationService::addInitializedListener([&](const AdMediationConfiguration&) { second = true; });
    AdMediationService::initializeSdk();
    for (int i = 0; i < 4; ++i) world.runFrame(kFrame);
    EXPECT_TRUE(second);
    auto lines = Console::captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](auto& l) {
        return l.level == LogLevel::Error && l.text.find("listener broke") != std::string::npos;
    }));
}
