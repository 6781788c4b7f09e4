/*
 * Checks that consent choices, here forgetting the device and the ad service's user consent flag,
 * leave the expected rows in the service event log. The fixture gives each test an emptied data
 * directory of its own, the test makes its calls while a World exists, and loggedEvents then reads
 * the rows back over its own read-only SQLite connection. The log is closed before and after each
 * test because it is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sqlite3.h>

#include "platform/core/console.h"
#include "platform/core/world.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/install_attribution.h"
#include "platform/services/service_event_log.h"
#include "platform/store/store.h"
#include "tests/support/fresh_process.h"

using namespace platform;

namespace {

// service, name and detail of every logged event, in order.
std::vector<std::string> loggedEvents() {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(ServiceEventLog::filePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT service || ' ' || name || ' ' || detail FROM events ORDER BY id", -1, &q,
                       nullptr);
    // If the prepare fails, q stays null, the loop is skipped and the caller compares against an
    // empty list.
    while (q && sqlite3_step(q) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    sqlite3_close(db);
    return out;
}

struct ConsentCallsTest : test_support::ProcessTest {
    void SetUp() override {
        std::string dir = ::testing::TempDir() + "consent_calls_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        setDataDirectory(dir);
        ServiceEventLog::close();
    }
    void TearDown() override { ServiceEventLog::close(); }
};

} // namespace

TEST_F(ConsentCallsTest, ForgettingTheDeviceIsLoggedAndLastsForTheRun) {
    {
        World world;
        EXPECT_FALSE(InstallAttributionService::deviceForgotten());
        InstallAttributionService::forgetThisDevice();
        EXPECT_TRUE(InstallAttributionService::deviceForgotten());
        // The repeated call still adds a row, told apart by its detail "already forgotten".
        InstallAttributionService::forgetThisDevice();
    }
    World next; // a new run starts with the device known again
    EXPECT_FALSE(InstallAttributionService::deviceForgotten());
    // Both rows outlive the World they were logged in. The first has an empty detail, which leaves
    // the trailing space.
    EXPECT_EQ(loggedEvents(),
              (std::vector<std::string>{"installAttribution forgetThisDevice ",
                                        "installAttribution forgetThisDevice already forgotten"}));
    EXPECT_TRUE(Console::capturedTexts().empty());
}

TEST_F(ConsentCallsTest, TheAdServicesUserConsentSettingIsLogged) {
    World world;
    AdMediationService::setHasUserConsent(true);
    AdMediationService::setHasUserConsent(false);
    EXPECT_EQ(loggedEvents(), (std::vector<std::string>{"adMediation setHasUserConsent True",
                                                        "adMediation setHasUserConsent False"}));
}
