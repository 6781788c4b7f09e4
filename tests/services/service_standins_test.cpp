/*
 * Exercises the social, event analytics, install attribution and cloud services together with the
 * event log they write to. A test sets delays and answers in the global settings, calls a service,
 * and steps the World by fixed frames until a delayed callback falls due. Results are checked
 * through callbacks, state queries, console lines and the rows that logged() reads back. Settings,
 * log and data directory are shared by the process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/console.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/services/cloud_sdk.h"
#include "platform/services/event_analytics.h"
#include "platform/services/install_attribution.h"
#include "platform/services/service_event_log.h"
#include "platform/services/social_sdk.h"
#include "platform/store/store.h"
#include "tests/support/fresh_process.h"
#include "tests/support/service_events.h"

using namespace platform;

namespace {

// At this step a delay of 0.1 s is 6 frames and one of 0.5 s is 30. The tests look a frame before
// and a frame after that point, which leaves room for rounding.
constexpr float kFrame = 1.0f / 60;

struct StandInTest : test_support::ProcessTest {
    std::unique_ptr<World> world;

    void SetUp() override {
        std::string dir = ::testing::TempDir() + "standins_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        setDataDirectory(dir);
        ServiceEventLog::close();
        Settings::global().reset();
        // Made last, so that the World starts with the new data directory and default settings
        // already in place.
        world = std::make_unique<World>();
    }
    void TearDown() override {
        // The World goes first, while the settings and the log it may use are still there.
        world.reset();
        Settings::global().reset();
        ServiceEventLog::close();
    }
    // Time moves only by the step passed in, so the delays do not depend on how fast the machine
    // runs the test.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->runFrame(kFrame);
    }
    // "service name detail" of every logged row.
    static std::vector<std::string> logged() {
        std::vector<std::string> out;
        // An empty detail adds no trailing space, so a bare event reads "cloudSdk start".
        for (const auto& row : test_support::readServiceEvents(ServiceEventLog::filePath()))
            out.push_back(row.service + " " + row.name + (row.detail.empty() ? "" : " " + row.detail));
        return out;
    }
};

// Keeps the answers in the order they arrive, so a test can check both which one came and that it
// came once.
struct RecordingListener : TrackingAuthorizationListener {
    std::vector<std::string> heard;
    void onTrackingAuthorized() override { heard.push_back("Authorized"); }
    void onTrackingDenied() override { heard.push_back("Denied"); }
    void onTrackingNotDetermined() override { heard.push_back("NotDetermined"); }
    void onTrackingRestricted() override { heard.push_back("Restricted"); }
};

} // namespace

TEST_F(StandInTest, TheSocialSdkConfirmsOnceInAFrameAfterItsDelay) {
    Settings::global().set("services.socialSdk.initDelaySeconds", SettingValue::ofNumber(0.1));
    int first = 0, second = 0;
    SocialSdkService::init([&] { ++first; });
    SocialSdkService::init([&] { ++second; }); // while pending: one more callback, same moment
    // Five frames are about 0.083 s, short of the 0.1 s delay; the two frames that follow bring it
    // to about 0.117 s.
    frames(5);
    EXPECT_EQ(first + second, 0);
    EXPECT_FALSE(SocialSdkService::isInitialized());
    frames(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(SocialSdkService::isInitialized());
    // Another second of frames shows that the callback is not repeated.
    frames(60);
    EXPECT_EQ(first, 1);
    SocialSdkService::activateApp();
    // Without a value the row has no valueToSum, and without parameters nothing is listed for
    // them; the two events cover one case each.
    SocialSdkService::logAppEvent("time_passed", std::nullopt, {{"TP", "2"}});
    SocialSdkService::logAppEvent("spent", 1.5f, {});
    // Each init call is logged, but the two share one "initialized" row.
    EXPECT_EQ(logged(),
              (std::vector<std::string>{"socialSdk init callback in 0.1 s real time",
                                        "socialSdk init callback in 0.1 s real time", "socialSdk initialized",
                                        "socialSdk activateApp", "socialSdk logAppEvent time_passed TP=2",
                                        "socialSdk logAppEvent spent valueToSum=1.5"}));
}

TEST_F(StandInTest, TheTrackingAnswerArrivesAfterItsDelayAndOnlyToALiveListener) {
    Settings::global().set("services.eventAnalytics.trackingAuthorization", SettingValue::ofString("Denied"));
    Settings::global().set("services.eventAnalytics.trackingAnswerDelaySeconds", SettingValue::ofNumber(0.5));
    auto listener = std::make_shared<RecordingListener>();
    auto gone = std::make_shared<RecordingListener>();
    EventAnalyticsService::requestTrackingAuthorization(listener);
    EventAnalyticsService::requestTrackingAuthorization(gone);
    // The test lets go of this listener before its answer is due. The frame that delivers the
    // answers has to cope with that and still reach the other listener.
    gone.reset();
    // 29 frames are about 0.483 s and the next two make it about 0.517 s, so the answer due at 0.5
    // s falls between the two checks.
    frames(29);
    EXPECT_TRUE(listener->heard.empty());
    frames(2);
    EXPECT_EQ(listener->heard, std::vector<std::string>{"Denied"});
    frames(60);
    EXPECT_EQ(listener->heard.size(), 1u);

    // Asking for tracking authorization does not initialize the service by itself.
    EXPECT_FALSE(EventAnalyticsService::isInitialized());
    // Has to exist in the World before initialize, whose row says that the settings object was
    // found.
    world->createObject("EventAnalyticsSettings")->addComponent<EventAnalyticsSettings>();
    EventAnalyticsService::initialize();
    EXPECT_TRUE(EventAnalyticsService::isInitialized());
    EventAnalyticsService::newDesignEvent("testevent:timepassed:0");
    auto rows = logged();
    // Compares just the last two rows, which leaves out whatever the authorization requests logged
    // before them.
    EXPECT_EQ(std::vector<std::string>(rows.end() - 2, rows.end()),
              (std::vector<std::string>{"eventAnalytics initialize settings object found",
                                        "eventAnalytics newDesignEvent testevent:timepassed:0"}));

    // An answer the setting does not know: an error line naming it, and "Authorized".
    Settings::global().set("services.eventAnalytics.trackingAuthorization", SettingValue::ofString("maybe"));
    // The 0.5 s delay set above still applies, so 31 frames are enough. The listener already holds
    // "Denied", which is why the check looks at the last answer.
    EventAnalyticsService::requestTrackingAuthorization(listener);
    frames(31);
    EXPECT_EQ(listener->heard.back(), "Authorized");
    ASSERT_EQ(Console::capturedTexts(LogLevel::Error).size(), 1u);
    EXPECT_NE(
        Console::capturedTexts(LogLevel::Error)[0].find("services.eventAnalytics.trackingAuthorization"),
        std::string::npos);
}

TEST_F(StandInTest, AttributionLogsTokenShapesOnlyAndTracksNothingOnceTheDeviceIsForgotten) {
    AttributionConfig config;
    config.appToken = "abcdef123456";
    config.environment = AttributionEnvironment::Production;
    InstallAttributionService::start(config);
    InstallAttributionService::trackEvent("ab12cd");
    InstallAttributionService::trackEvent("NOT-A-TOKEN");
    InstallAttributionService::forgetThisDevice();
    InstallAttributionService::trackEvent("ab12cd");
    InstallAttributionService::onPause();
    // The row describes the token by length and shape, while the running configuration keeps it in
    // full.
    EXPECT_EQ(InstallAttributionService::startedConfig()->appToken, "abcdef123456");
    // The token "ab12cd" is logged as 6 characters, well formed, and "NOT-A-TOKEN" as 11,
    // malformed. After the device is forgotten even the well formed one is ignored, as is onPause,
    // and each ignored call still leaves a row.
    EXPECT_EQ(
        logged(),
        (std::vector<std::string>{
            "installAttribution start appToken 12 characters, well formed; environment production; "
            "allowSuppressLogLevel False; logLevel info; sendInBackground False; eventBuffering False; "
            "launchDeferredDeeplink True; delayStart 0",
            "installAttribution trackEvent 6 characters, well formed",
            "installAttribution trackEvent 11 characters, malformed", "installAttribution forgetThisDevice",
            "installAttribution trackEvent ignored: device forgotten",
            "installAttribution onPause ignored: device forgotten"}));
}

TEST_F(StandInTest, TheCloudSdkStartsWithTheApplicationOnce) {
    EXPECT_FALSE(CloudSdkService::isStarted());
    CloudSdkService::startWithApplication();
    // A second start changes nothing but is logged, with "already started" as its detail.
    CloudSdkService::startWithApplication();
    EXPECT_TRUE(CloudSdkService::isStarted());
    EXPECT_EQ(logged(), (std::vector<std::string>{"cloudSdk start", "cloudSdk start already started"}));
}

namespace {

// Past its cap the log deletes its oldest rows in batches, saying so once
// each time; the newest rows stay and the file stops growing.
TEST_F(StandInTest, TheEventLogStaysUnderItsCapByDeletingTheOldestRows) {
    Settings::global().set("services.eventLog.maxMegabytes", SettingValue::ofNumber(1));
    const std::string detail(1000, 'd');
    // Each row carries 1000 bytes of detail, so 3000 rows come to about three times the 1 MB cap
    // and force deletions.
    for (int i = 0; i < 3000; ++i) ServiceEventLog::append("test", "row" + std::to_string(i), detail);
    const auto rows = logged();
    ServiceEventLog::close();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "test row2999 " + detail);
    EXPECT_NE(rows.front(), "test row0 " + detail);
    // 1 MB divided by 1000 bytes of detail is about 1048 rows, so a log held to its cap stays
    // below 1100.
    EXPECT_LT(rows.size(), 1100u);
    // The cap, plus the rows written between two looks at the size.
    EXPECT_LE(std::filesystem::file_size(ServiceEventLog::filePath()), std::uintmax_t(1.4 * 1024 * 1024));
    const auto lines = Console::capturedTexts(LogLevel::Info);
    ASSERT_FALSE(lines.empty());
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test; the number of rows deleted is left open.
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("service event log " + ServiceEventLog::filePath() +
                                 ": over its cap of 1 MB; deleted the oldest ",
                             0),
                  0u)
            << line;
}

} // namespace
