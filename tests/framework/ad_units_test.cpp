// The three ad unit controllers against the ad network stand-in.
#include <gtest/gtest.h>

#include <optional>

#include "ads_fixture.h"
#include "framework/ads/banner_ad.h"
#include "framework/ads/interstitial_ad.h"
#include "framework/ads/load_retry.h"
#include "framework/ads/rewarded_ad.h"
#include "platform/services/ad_network.h"

using namespace KestroSDK;
using ads_fixtures::AdsTest;
using ads_fixtures::kFrame;
using ads_fixtures::outcomes;
using platform::AdEvent;
using platform::AdEventKind;
using platform::AdFormat;
using platform::AdNetwork;
using platform::Console;
using platform::SettingValue;

namespace {
constexpr const char* kUnit = "unit-under-test";

// Runs frames until `done` holds; false when it did not within `limit` frames.
template <class F> bool runUntil(AdsTest& t, F done, int limit) {
    // The condition is looked at before each frame, so one that already holds costs no frame at
    // all. The look after the loop covers what the last allowed frame did.
    for (int i = 0; i < limit && !done(); ++i) t.frames(1);
    return done();
}
} // namespace

TEST_F(AdsTest, FailedLoadsAreRetriedAfterACappedBackOffInGameTimeAndASuccessResetsIt) {
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        SCOPED_TRACE(platform::adFormatName(format));
        // The old world has to go first. The assignment alone would build the new world while the
        // old one still exists, because make_unique runs before the pointer lets go of its
        // previous object.
        world.reset();
        world = std::make_unique<platform::World>();
        set(std::string("services.adMediation.") + platform::adFormatName(format) + ".fillSequence",
            outcomes({false, false, false, false, false, false, false, true, false}));
        std::vector<double> answered; // game time of each load's answer
        // Fills and failures both count as answers, so answered[i] is the time of load i + 1
        // whatever its outcome. The sequence above covers nine loads: seven failures, a fill and a
        // failure. The tenth lies past its end and is expected to fill.
        for (AdEventKind k : {AdEventKind::Loaded, AdEventKind::LoadFailed})
            AdNetwork::subscribe(format, k, [&](const AdEvent&) { answered.push_back(gameTime()); });
        std::unique_ptr<InterstitialAd> interstitial;
        std::unique_ptr<RewardedAd> rewarded;
        if (format == AdFormat::Interstitial)
            interstitial = std::make_unique<InterstitialAd>(kUnit);
        else
            rewarded = std::make_unique<RewardedAd>(kUnit, false);
        // Only one of the two pointers is set in a round, so the counter is read from whichever
        // unit exists.
        auto retryAttempt = [&] {
            return interstitial ? interstitial->retryAttempt : rewarded->retryAttempt;
        };

        // The seven waits add up to 190 s, which is 12160 frames of 1/64 s, plus one frame for
        // each answer. The limit of 12800 frames leaves room for both.
        ASSERT_TRUE(runUntil(
            *this, [&] { return answered.size() == 8; }, 200 * 64));
        const double delays[] = {2, 4, 8, 16, 32, 64, 64};
        // A load is answered one frame after it is asked for, so the gap between two answers is
        // the delay plus one frame: 2 + 1/64 s, then 4 + 1/64 s. The sixth delay reaches 64 s and
        // the seventh stays there.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(answered[i + 1] - answered[i], delays[i] + kFrame) << "retry " << i + 1;
        EXPECT_EQ(retryAttempt(), 0); // the eighth load filled

        // Shown and closed: the reload fails, and the next delay is 2 s again.
        if (interstitial)
            interstitial->ShowAd();
        else
            rewarded->ShowAd(nullptr);
        // The ad plays for 16 frames and its reload answers shortly after, so 64 frames are
        // enough. The counter starts from 0 here, which makes this failure attempt 1 and not
        // attempt 8.
        ASSERT_TRUE(runUntil(
            *this, [&] { return answered.size() == 9; }, 64));
        EXPECT_EQ(retryAttempt(), 1);
        ASSERT_TRUE(runUntil(
            *this, [&] { return answered.size() == 10; }, 5 * 64));
        EXPECT_EQ(answered[9] - answered[8], 2 + kFrame);
        EXPECT_EQ(retryAttempt(), 0);
    }
    // The cap must also hold for attempt numbers far past the sixth, where plain doubling would
    // give 2 to the power of 100.
    EXPECT_EQ(retryDelaySeconds(100), 64);
}

// Two requests are made back to back in each case. The first gets exactly one answer when its show
// ends, however it ends; the second is refused while the first is pending.
TEST_F(AdsTest, ARewardedShowAnswersItsRequesterOnceAndReloads) {
    struct Case {
        const char* name;
        const char* setting; // one setting of the rewarded format, or null
        SettingValue value;
        bool earned;
        const char* line; // what the unit logs about the outcome
    } cases[] = {
        {"reward, then hidden", nullptr, {}, true, "<color=#ff55ff>Ad successful...</color>"},
        {"hidden before the reward", "rewardOrder", SettingValue::ofString("hiddenThenReward"), false,
         "<color=#ff00ff>Ad closed by user...</color>"},
        {"no reward paid", "paysReward", SettingValue::ofBool(false), false,
         "<color=#ff00ff>Ad closed by user...</color>"},
        {"display failed", "displayFailRate", SettingValue::ofNumber(1), false,
         "<color=#ff00ff>Ad failed to display...</color>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This clears every setting, so the override of one case does not reach the next. It has
        // to run before the case's own setting is applied, or it would wipe that too.
        useAdSettings();
        if (c.setting) set(std::string("services.adMediation.rewarded.") + c.setting, c.value);
        world.reset();
        world = std::make_unique<platform::World>();
        RewardedAd unit(kUnit, true);
        frames(1);
        ASSERT_TRUE(AdNetwork::isRewardedAdReady(kUnit));
        // Drops the line written for the unit's first load, so that the count of load requests at
        // the end of the case is exactly the one reload.
        Console::clearCaptured();

        std::vector<bool> first, second;
        unit.ShowAd([&](bool earned) { first.push_back(earned); });
        EXPECT_TRUE(unit.requestPending);
        unit.ShowAd([&](bool earned) { second.push_back(earned); });
        EXPECT_EQ(second, std::vector<bool>{false}); // at once, while the first is pending
        // 40 frames are 0.625 s: 16 for the ad, the rest for its closing events and the answer to
        // the reload.
        frames(40);
        // With hiddenThenReward the hidden event settles the request as false, and the reward that
        // follows must not add a second answer. Comparing the whole vector catches both a wrong
        // value and a repeat.
        EXPECT_EQ(first, std::vector<bool>{c.earned});
        EXPECT_EQ(second.size(), 1u);
        EXPECT_FALSE(unit.requestPending);
        EXPECT_TRUE(AdNetwork::isRewardedAdReady(kUnit)); // loaded again after the show

        auto lines = Console::capturedTexts(platform::LogLevel::Info);
        EXPECT_EQ(lines.front(), "<color=#ff00ff>Previous request pending...</color>");
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "AD load requested"), 1);
    }
}

TEST_F(AdsTest, ARewardedShowWithNothingLoadedAnswersFalseAtOnce) {
    set("services.adMediation.rewarded.fillSequence", outcomes({false}));
    RewardedAd unit(kUnit, true);
    frames(1);
    // An optional tells a request that was never answered from one answered with false. No frame
    // runs between ShowAd and the check, so the answer must come from within the call.
    std::optional<bool> answer;
    unit.ShowAd([&](bool earned) { answer = earned; });
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(unit.requestPending);
    EXPECT_EQ(Console::capturedTexts(platform::LogLevel::Info),
              (std::vector<std::string>{"AD load requested", "Ad failed to display... attempt 1",
                                        "<color=#ff00ff>Ad not ready...</color>"}));
    unit.ShowAd(nullptr); // no requester: nothing to call
}

TEST_F(AdsTest, AnInterstitialShowsOnlyWhatIsLoadedAndReloadsAfterEveryShow) {
    set("services.adMediation.interstitial.fillSequence", outcomes({false}));
    InterstitialAd unit(kUnit);
    frames(1); // the first load failed; its retry is 2 s away
    unit.ShowAd();
    frames(1);
    // The refused show must not start a load of its own; the only load so far is the one made by
    // the constructor.
    EXPECT_EQ(calls("loadInterstitial").size(), 1u);
    EXPECT_TRUE(calls("showInterstitial").empty());

    // The retry delay is 128 frames, and the 8 extra frames leave time for the answer.
    frames(2 * 64 + 8);
    ASSERT_TRUE(AdNetwork::isInterstitialReady(kUnit));
    unit.ShowAd();
    frames(30); // shown, closed after its 1/4 s, loaded again
    EXPECT_EQ(calls("showInterstitial").size(), 1u);
    // The three loads are the failed first one, its retry, and the reload after the show.
    EXPECT_EQ(calls("loadInterstitial").size(), 3u);
    EXPECT_TRUE(AdNetwork::isInterstitialReady(kUnit));
}

TEST_F(AdsTest, TheBannerIsHiddenAtOnceAndFollowsTheWishWithinASecond) {
    BannerAd banner(kUnit, platform::Color{1, 1, 1, 1}, true);
    EXPECT_EQ(calls(""),
              (std::vector<std::string>{"createBanner", "setBannerBackgroundColor", "hideBanner"}));
    EXPECT_EQ(Console::capturedTexts(),
              std::vector<std::string>{"<color='magenta'>Banner disable enforced</color>"});

    // On and off again within the second: it never shows, and is hidden again every second.
    banner.SetActive(true);
    frames(8);
    banner.SetActive(false);
    // The wish was on for only 8 frames, 1/8 s, well before the routine's first look at 1 s.
    // Visibility is checked in every frame, since a banner flashing up for one frame would be
    // missed by a check at the end.
    for (int i = 0; i < 3 * 64; ++i) {
        frames(1);
        ASSERT_TRUE(AdNetwork::visibleBanners().empty()) << "frame " << i;
    }
    EXPECT_EQ(calls("hideBanner").size(), 4u); // at creation, then at 1, 2 and 3 s
    EXPECT_FALSE(banner.sdkThinksEnabled);

    banner.SetActive(true);
    // While the banner is hidden the routine looks once a second, so a new wish can wait up to 64
    // frames; one more is allowed for the change itself.
    ASSERT_TRUE(runUntil(
        *this, [] { return !AdNetwork::visibleBanners().empty(); }, 64 + 1));
    EXPECT_TRUE(banner.sdkThinksEnabled);
    frames(64); // the routine now looks every frame
    banner.SetActive(false);
    frames(1);
    EXPECT_TRUE(AdNetwork::visibleBanners().empty());
    auto lines = Console::capturedTexts();
    // The line follows the change made on the network and not the calls of SetActive: on was asked
    // for twice, but the first wish was withdrawn before it took effect.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "<color='magenta'>Banner enabled</color>"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "<color='magenta'>Banner disabled</color>"), 1);
}

TEST_F(AdsTest, EventsForAnotherUnitAreIgnoredAndReportedOnce) {
    RewardedAd unit(kUnit, false);
    frames(1);
    std::vector<bool> answers;
    unit.ShowAd([&](bool earned) { answers.push_back(earned); });
    AdNetwork::showRewardedAd("another-unit"); // fails to display: not this unit's show
    // A second foreign event, the answer to this load, follows the failed display. Only the first
    // may be reported, so the warnings below hold a single line, which names DisplayFailed.
    AdNetwork::loadRewardedAd("another-unit");
    frames(2);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(unit.requestPending);
    frames(40);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(Console::capturedTexts(platform::LogLevel::Warning),
              std::vector<std::string>{
                  "ads: ignored an ad event (rewarded DisplayFailed) for a unit without a controller"});
}

TEST_F(AdsTest, AShowAnsweredWhileTheApplicationIsPausedReachesItsRequesterOnResume) {
    for (bool unitGoneMeanwhile : {false, true}) {
        SCOPED_TRACE(unitGoneMeanwhile ? "unit gone before the resume" : "unit alive");
        world.reset();
        world = std::make_unique<platform::World>();
        // The message about waiting events is counted per round, so lines of the previous round
        // have to go.
        Console::clearCaptured();
        auto unit = std::make_unique<RewardedAd>(kUnit, false);
        frames(1);
        std::vector<bool> answers;
        unit->ShowAd([&](bool earned) { answers.push_back(earned); });
        frames(1);
        platform::Application::notifyPause(true);
        frames(40); // the ad has played and closed; its outcome waits
        EXPECT_TRUE(answers.empty());
        // Destroying the unit while its outcome waits must also drop the request: after the resume
        // the callback is not called at all, not even with false.
        if (unitGoneMeanwhile) unit.reset();
        platform::Application::notifyPause(false);
        frames(2);
        EXPECT_EQ(answers, unitGoneMeanwhile ? std::vector<bool>{} : std::vector<bool>{true});
        auto infos = Console::capturedTexts(platform::LogLevel::Info);
        EXPECT_EQ(std::count(infos.begin(), infos.end(),
                             "ad mediation: ad events wait until the application resumes"),
                  1);
    }
}
