/*
 * Drives the single service modules without the orchestrator: a test creates a module in a bare
 * world, calls InitializeSuperEarly with a recording callback and steps game time. Results are
 * read from three places: the recorded reports with their times, the service event log on disk and
 * the console. SetUp provides settings, a world and an empty log directory, and tests that loop
 * over cases renew the parts their checks depend on. Service state belongs to the process and not
 * to a module, so one module can find a service that another has already started.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "framework/centralizer.h"
#include "framework/services/attribution_man.h"
#include "framework/services/cloud_sdk_man.h"
#include "framework/services/event_analytics_core.h"
#include "framework/services/event_analytics_man.h"
#include "framework/services/social_sdk_man.h"
#include "platform/core/application.h"
#include "platform/core/console.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/services/install_attribution.h"
#include "platform/services/service_event_log.h"
#include "platform/store/store.h"
#include "tests/support/fresh_process.h"
#include "tests/support/service_events.h"

using namespace KestroSDK;
using platform::Console;
using platform::Settings;
using platform::SettingValue;

namespace {

// A sixtieth has no exact binary form, so times in these tests are compared with a tolerance and
// not for equality.
constexpr float kFrame = 1.0f / 60;

struct ServiceModulesTest : test_support::ProcessTest {
    std::unique_ptr<platform::World> world;
    std::vector<IKestroInitiatable*> reports;
    // Entry n is the game time at which entry n of reports arrived, so the two lists have to be
    // cleared together when times are checked.
    std::vector<double> reportTimes;

    void SetUp() override {
        useFreshLog(::testing::UnitTest::GetInstance()->current_test_info()->name());
        Settings& s = Settings::global();
        s.reset();
        s.set("platform.name", SettingValue::ofString("Android"));
        // Equal to the production identifier set on the next line, so the attribution module takes
        // the test token and sends the test event unless a test changes this.
        s.set("platform.applicationId", SettingValue::ofString("com.clanwood.game"));
        s.set("services.attribution.productionApplicationId", SettingValue::ofString("com.clanwood.game"));
        s.set("services.attribution.testAppToken.android", SettingValue::ofString("testandroid1"));
        s.set("services.attribution.testAppToken.ios", SettingValue::ofString("testiphone01"));
        s.set("services.attribution.testEventToken.android", SettingValue::ofString("tev001"));
        s.set("services.attribution.testEventToken.ios", SettingValue::ofString("tev002"));
        s.set("services.socialSdk.initDelaySeconds", SettingValue::ofNumber(0.1));
        // Counts from the moment the question is asked, which is 0.1 s after initialisation, so
        // the iPhone test expects its report at 0.6 s.
        s.set("services.eventAnalytics.trackingAnswerDelaySeconds", SettingValue::ofNumber(0.5));
        world = std::make_unique<platform::World>();
    }
    void TearDown() override {
        // The world goes first so that modules are destroyed while the settings and the log are
        // still in place.
        world.reset();
        Settings::global().reset();
        platform::ServiceEventLog::close();
    }

    // Deletes the directory before use, or rows from an earlier run would be counted as events of
    // this one. Closing the log lets go of a file still open from the previous test or case.
    static void useFreshLog(const std::string& name) {
        std::string dir = ::testing::TempDir() + "service_modules_" + name;
        std::filesystem::remove_all(dir);
        platform::setDataDirectory(dir);
        platform::ServiceEventLog::close();
    }
    static std::vector<test_support::ServiceEventRow> loggedRows() {
        return test_support::readServiceEvents(platform::ServiceEventLog::filePath());
    }
    // Reads the clock through the fixture at the time of the report, so it also works after a case
    // has replaced the world. It must not be called once the world is gone.
    IKestroInitiatable::ReadyCallback recorder() {
        return [this](IKestroInitiatable* m) {
            reports.push_back(m);
            reportTimes.push_back(world->clock().time());
        };
    }
    // The reference points into the current world and dies with it, so a case that renews the
    // world must create its modules again.
    template <class M> M& module(const char* name) { return *world->createObject(name)->addComponent<M>(); }
    // Runs whole frames and may pass the end by part of one. The small margin keeps rounding in
    // the summed time from adding an extra frame when the end has in effect been reached.
    void runFor(double seconds) {
        double end = world->clock().time() + seconds;
        while (world->clock().time() < end - 1e-6) world->runFrame(kFrame);
    }
    // Reads the log file anew on each call and returns the details of the matching rows in the
    // order they were logged.
    static std::vector<std::string> events(const std::string& service, const std::string& name) {
        std::vector<std::string> out;
        for (const auto& e : loggedRows())
            if (e.service == service && e.name == name) out.push_back(e.detail);
        return out;
    }
};

} // namespace

TEST_F(ServiceModulesTest, AttributionUsesTheTestTokenAndEventOnlyUnderTheProductionIdentifier) {
    struct Case {
        const char* platformName;
        const char* applicationId;
        std::string token;
        std::vector<std::string> testEvents;
    } cases[] = {
        {"Android", "com.clanwood.game", "testandroid1", {"6 characters, well formed"}},
        {"IPhonePlayer", "com.clanwood.game", "testiphone01", {"6 characters, well formed"}},
        {"Android", "com.clanwood.game.dev", "scenetoken01", {}},
        {"IPhonePlayer", "com.clanwood.game.dev", "scenetoken02", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platformName) + " " + c.applicationId);
        // The tokens differ from case to case, so each gets its own log. The check on test events
        // covers the whole log and would otherwise see those of the case before.
        useFreshLog(std::string("attribution_") + c.token);
        world.reset();
        world = std::make_unique<platform::World>();
        Settings::global().set("platform.name", SettingValue::ofString(c.platformName));
        Settings::global().set("platform.applicationId", SettingValue::ofString(c.applicationId));
        reports.clear();
        auto& man = module<AttributionMan>("Attribution");
        // These stand for tokens set in the scene and must be in place before initialisation.
        // Under the ".dev" identifier they are used as they are; under the production one the
        // token from the settings replaces them.
        man.appToken = IDKeeper("scenetoken01", "scenetoken02");
        man.InitializeSuperEarly(true, recorder());

        auto config = platform::InstallAttributionService::startedConfig();
        ASSERT_TRUE(config);
        EXPECT_EQ(config->appToken, c.token);
        EXPECT_EQ(config->environment, platform::AttributionEnvironment::Production);
        EXPECT_FALSE(config->allowSuppressLogLevel);
        EXPECT_EQ(config->logLevel, platform::AttributionLogLevel::Info);
        EXPECT_FALSE(config->sendInBackground);
        EXPECT_FALSE(config->eventBufferingEnabled);
        EXPECT_TRUE(config->launchDeferredDeeplink);
        EXPECT_EQ(config->delayStart, 0.0);
        // The log describes the event token without quoting it: "tev001" and "tev002" both have 6
        // characters, so both platforms give the same text.
        EXPECT_EQ(events("installAttribution", "trackEvent"), c.testEvents);
        EXPECT_EQ(reports, std::vector<IKestroInitiatable*>{&man});
        EXPECT_TRUE(man.IsReady());
        EXPECT_EQ(AttributionMan::Instance.get(), &man);
        for (const auto& e : loggedRows()) // tokens never reach the log
            EXPECT_EQ(e.detail.find(c.token), std::string::npos) << e.detail;
    }
}

TEST_F(ServiceModulesTest, PausesReachTheAttributionServiceOnlyOnceTheModuleIsReady) {
    auto& man = module<AttributionMan>("Attribution");
    platform::Application::notifyPause(true);
    platform::Application::notifyPause(false);
    EXPECT_TRUE(events("installAttribution", "onPause").empty());
    man.InitializeSuperEarly(true, recorder());
    platform::Application::notifyPause(true);
    platform::Application::notifyPause(false);
    // Exactly one row: the pause sent before initialisation was dropped, not held back and
    // delivered later.
    EXPECT_EQ(events("installAttribution", "onPause").size(), 1u);
    EXPECT_EQ(events("installAttribution", "onResume").size(), 1u);
}

TEST_F(ServiceModulesTest, TheSocialModuleReportsOnceTheSdkConfirmsAndSendsTimePassedEveryTwoSeconds) {
    auto& man = module<SocialSdkMan>("Social");
    man.enableTestAnalytics = true;
    man.InitializeSuperEarly(true, recorder());
    EXPECT_TRUE(reports.empty());
    runFor(0.2);
    ASSERT_EQ(reports, std::vector<IKestroInitiatable*>{&man});
    // The SDK confirms 0.1 s after the start, but the module can notice it only on a frame. One
    // and a half frames, 0.025 s, cover that.
    EXPECT_NEAR(reportTimes[0], 0.1, kFrame * 1.5);
    EXPECT_TRUE(man.IsReady());
    EXPECT_EQ(events("socialSdk", "activateApp").size(), 1u);
    // This reaches about 6.2 s. Passes come at 0, 2, 4 and 6 s, and the one at 0 is lost, so three
    // events are sent and the counter reads 0, 2 and 4.
    runFor(6);
    // The first pass (before the SDK was up) sent nothing and did not count.
    EXPECT_EQ(events("socialSdk", "logAppEvent"),
              (std::vector<std::string>{"time_passed TP=0", "time_passed TP=2", "time_passed TP=4"}));

    // An SDK that is already up: the module reports at once.
    reports.clear();
    auto& second = module<SocialSdkMan>("Social2");
    // No frame is run before the check, so the report has to come from inside this call. The SDK
    // was brought up by the first module and is shared.
    second.InitializeSuperEarly(true, recorder());
    EXPECT_EQ(reports, std::vector<IKestroInitiatable*>{&second});
}

TEST_F(ServiceModulesTest, TheCloudModuleReportsAtOnceAndCallsNothing) {
    auto& man = module<CloudSdkMan>("Cloud");
    man.InitializeSuperEarly(true, recorder());
    EXPECT_EQ(reports, std::vector<IKestroInitiatable*>{&man});
    // The module passes itself to the callback but does not set its own flag, so a false here does
    // not mean that the report is missing.
    EXPECT_FALSE(man.IsReady());
    EXPECT_TRUE(loggedRows().empty());
    EXPECT_EQ(Console::capturedTexts(),
              std::vector<std::string>{"<color=#f5820d>Cloud SDK module ready</color>"});
}

TEST_F(ServiceModulesTest, EventAnalyticsIsReadyATenthOfASecondLaterOnAndroidAndSendsTestEvents) {
    auto& man = module<EventAnalyticsMan>("EventAnalytics");
    man.enableTestAnalytics = true;
    man.InitializeSuperEarly(true, recorder());
    runFor(0.05);
    EXPECT_TRUE(reports.empty());
    // Together with the 0.05 s above this gives about 0.15 s, so the two checks lie on either side
    // of the 0.1 s delay.
    runFor(0.1);
    ASSERT_EQ(reports, std::vector<IKestroInitiatable*>{&man});
    EXPECT_NEAR(reportTimes[0], 0.1, kFrame * 1.5);
    // On Android the tracking question is not asked at all, so there is no answer to wait for.
    EXPECT_TRUE(events("eventAnalytics", "requestTrackingAuthorization").empty());
    EXPECT_EQ(events("eventAnalytics", "initialize").size(), 1u);
    // The clock is then at about 4.35 s. Three events two seconds apart fit only if the first goes
    // out near the start, unlike in the social module, which loses its first pass.
    runFor(4.2);
    EXPECT_EQ(events("eventAnalytics", "newDesignEvent"),
              (std::vector<std::string>{"testevent:timepassed:0", "testevent:timepassed:2",
                                        "testevent:timepassed:4"}));
}

TEST_F(ServiceModulesTest, OnIPhoneEventAnalyticsWaitsForTheTrackingAnswerWhateverItIs) {
    struct Case {
        const char* answer;
        platform::LogLevel level;
        std::string line;
    } cases[] = {
        {"Authorized", platform::LogLevel::Info,
         "<color=#8CD14F>Game analytics: tracking authorized, log sent</color>"},
        {"Denied", platform::LogLevel::Error, "Game analytics: tracking authorization denied"},
        {"NotDetermined", platform::LogLevel::Error, "Game analytics: tracking authorization not determined"},
        {"Restricted", platform::LogLevel::Warning, "Game analytics: tracking authorization restricted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The core's values are static. Without the drop, the second case would find the service
        // initialised by the first and prove nothing about its own answer.
        platform::ProcessContext::current().drop<KestroSDK::EventAnalyticsCoreValues>();
        world.reset();
        // A new world starts its clock at zero, which lets the report time be compared with 0.6 s
        // directly in each case.
        world = std::make_unique<platform::World>();
        Settings::global().set("platform.name", SettingValue::ofString("IPhonePlayer"));
        Settings::global().set("services.eventAnalytics.trackingAuthorization",
                               SettingValue::ofString(c.answer));
        reports.clear();
        reportTimes.clear();
        Console::clearCaptured();
        auto& man = module<EventAnalyticsMan>("EventAnalytics");
        man.InitializeSuperEarly(true, recorder());
        runFor(0.5);
        EXPECT_TRUE(reports.empty()); // asked at 0.1 s, answered 0.5 s later
        // The clock passes from about 0.5 s to about 0.7 s, so the answer due at 0.6 s falls
        // between the two checks.
        runFor(0.2);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NEAR(reportTimes[0], 0.6, kFrame * 1.5);
        // A refusal does not hold the service back: it is initialised and reported for all four
        // answers, and only the console line and its level differ.
        EXPECT_TRUE(EventAnalyticsCore::Instance->initialized);
        auto lines = Console::capturedTexts(c.level);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end())
            << ::testing::PrintToString(lines);
    }
}
