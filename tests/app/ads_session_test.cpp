// The real executable with the ads module's test buttons turned on by a
// setting and clicked by an input script; the service event log shows what
// the ad network saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "game_process.h"
#include "tests/support/service_events.h"

namespace {

using test_support::ServiceEventRow;

// The game time a load was asked at, from its detail ("..., game time 2.2166667").
double loadGameTime(const ServiceEventRow& row) {
    auto at = row.detail.rfind("game time ");
    return at == std::string::npos ? -1 : std::stod(row.detail.substr(at + 10));
}

// Index of the first row named `name` at or after `from`, or -1.
int indexOf(const std::vector<ServiceEventRow>& rows, const std::string& name, int from = 0) {
    for (int i = from; i < int(rows.size()); ++i)
        if (rows[i].name == name) return i;
    return -1;
}

TEST(AdsSession, TheTestButtonsLoadShowAndRewardAndTheEventLogTellsIt) {
    // One folder per process: builds of other worktrees may run this test at the same time.
    auto dir = std::filesystem::temp_directory_path() / ("clanwood_ads_session_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Loads answer in the next frame; the first three rewarded loads find no fill.
    std::ofstream(dir / "settings.json") << R"({
      "kestro": { "ads": { "enableTestUI": true } },
      "services": { "adMediation": {
        "interstitial": { "loadSeconds": 0, "adSeconds": 1 },
        "rewarded": { "loadSeconds": 0, "adSeconds": 2, "fillSequence": [false, false, false, true] } } }
    })";
    auto run = test_support::runGame({"--headless", "--seed", "7", "--data-dir", dir.string(), "--input",
                                      std::string(CLANWOOD_FIXTURE_DIR) + "/game/ads_debug_buttons.jsonl",
                                      "--frames", "1500"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::vector<ServiceEventRow> rows;
    for (auto& r : test_support::readServiceEvents((dir / "services.db").string()))
        if (r.service == "adMediation" && r.name != "subscribe" && !r.name.starts_with("is"))
            rows.push_back(r);

    // A failed load is tried again 2, 4 and 8 s of game time after it failed (a frame after it was asked).
    std::vector<double> loads;
    for (auto& r : rows)
        if (r.name == "loadRewardedAd") loads.push_back(loadGameTime(r));
    ASSERT_GE(loads.size(), 5u); // four until it fills, one after the show
    const double frame = 1.0 / 60;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(loads[i + 1] - loads[i], (2 << i) + frame, frame / 2) << "retry " << i + 1;
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](auto& r) { return r.name == "rewardedLoadFailed"; }),
              3);

    // The interstitial loaded at start-up, shows, closes once it has played and loads again.
    int loaded = indexOf(rows, "interstitialLoaded");
    int shown = indexOf(rows, "showInterstitial");
    ASSERT_GE(loaded, 0);
    ASSERT_GT(shown, loaded);
    int hidden = indexOf(rows, "interstitialHidden", shown);
    ASSERT_GT(hidden, indexOf(rows, "interstitialDisplayed", shown));
    EXPECT_GT(indexOf(rows, "loadInterstitial", hidden), hidden);

    // The rewarded show pays its reward before it is hidden, then loads again.
    int rv = indexOf(rows, "showRewardedAd");
    ASSERT_GT(rv, indexOf(rows, "rewardedLoaded"));
    std::vector<std::string> after;
    for (int i = rv; i < int(rows.size()) && after.size() < 6; ++i)
        if (rows[i].name.starts_with("rewarded") || rows[i].name == "closeAd" ||
            rows[i].name == "loadRewardedAd")
            after.push_back(rows[i].name);
    EXPECT_EQ(after,
              (std::vector<std::string>{"rewardedDisplayed", "rewardedRevenuePaid", "closeAd",
                                        "rewardedRewardReceived", "rewardedHidden", "loadRewardedAd"}));
    EXPECT_EQ(rows[indexOf(rows, "rewardedRewardReceived")].detail, "unit=rewarded, 1 coins");

    // The banner: hidden when created, shown after the first button, hidden again after the second.
    std::vector<std::string> banner;
    for (auto& r : rows)
        if (r.name.find("Banner") != std::string::npos &&
            (banner.empty() || banner.back() != r.name || r.name == "createBanner"))
            banner.push_back(r.name);
    EXPECT_EQ(banner, (std::vector<std::string>{"createBanner", "setBannerBackgroundColor", "hideBanner",
                                                "showBanner", "hideBanner"}));

    EXPECT_NE(run.err.find("<color=#9a8ffd>RV completed with success result: True</color>"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.errorLines().empty()) << run.err;
    std::filesystem::remove_all(dir);
}

} // namespace
