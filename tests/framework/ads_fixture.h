#pragma once
// A World with the ad network's settings the ads tests start from: every
// load answers in the next frame, full-screen ads play for 1/4 s, and the
// service event log lives in a data directory of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/ads/ads_man.h"
#include "platform/core/application.h"
#include "platform/core/console.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/services/service_event_log.h"
#include "platform/store/store.h"
#include "tests/support/fresh_process.h"
#include "tests/support/service_events.h"

namespace ads_fixtures {

constexpr float kFrame = 1.0f / 64; // exact in binary, so waits end on frames

inline platform::SettingValue outcomes(std::vector<bool> fills) {
    platform::SettingValue list;
    list.kind = platform::SettingValue::Kind::List;
    for (bool b : fills) list.list.push_back(platform::SettingValue::ofBool(b));
    return list;
}

struct AdsTest : test_support::ProcessTest {
    std::unique_ptr<platform::World> world;

    void SetUp() override {
        std::string dir = ::testing::TempDir() + "ads_test_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        platform::setDataDirectory(dir);
        platform::ServiceEventLog::close();
        useAdSettings();
        world = std::make_unique<platform::World>();
    }
    // Only the ad network's test values.
    static void useAdSettings() {
        platform::Settings::global().reset();
        for (const char* format : {"interstitial", "rewarded"}) {
            set(std::string("services.adMediation.") + format + ".loadSeconds",
                platform::SettingValue::ofNumber(0));
            set(std::string("services.adMediation.") + format + ".adSeconds",
                platform::SettingValue::ofNumber(0.25));
        }
    }
    void TearDown() override {
        world.reset();
        platform::ServiceEventLog::close();
        platform::Application::setHeadless(true);
        platform::Settings::global().reset();
    }
    static void set(const std::string& path, platform::SettingValue v) {
        platform::Settings::global().set(path, std::move(v));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->runFrame(kFrame);
    }
    double gameTime() const { return world->clock().time(); }
    static std::vector<test_support::ServiceEventRow> rows() {
        platform::ServiceEventLog::close();
        return test_support::readServiceEvents(platform::ServiceEventLog::filePath());
    }
    // The names of the event log's rows with this name prefix, in order.
    static std::vector<std::string> calls(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& r : rows())
            if (r.name.starts_with(prefix)) out.push_back(r.name);
        return out;
    }
};

} // namespace ads_fixtures
