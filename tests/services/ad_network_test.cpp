// The ad network stand-in: fill, latency, shows and their events, banners,
// the event log and bad settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/application.h"
#include "platform/core/console.h"
#include "platform/core/settings.h"
#include "platform/core/sound_cues.h"
#include "platform/core/world.h"
#include "platform/services/ad_network.h"
#include "platform/services/service_event_log.h"
#include "platform/store/store.h"
#include "tests/support/fresh_process.h"
#include "tests/support/service_events.h"

using namespace platform;

namespace {
// A power of two, so times add up exactly: 16 frames are 0.25 s, 32 are 0.5 s and 64 are 1 s. The
// tests compare such times with ==.
constexpr float kFrame = 1.0f / 64;
// SetUp enters this unit in the rewarded slot of the settings; the banner test uses one that is in
// no slot, which the log calls unlisted.
constexpr const char* kUnit = "unit-under-test";

// One delivered event, stamped with the frame it arrived in so that latency can be counted in
// frames.
struct Heard {
    std::uint64_t frame;
    AdEventKind kind;
    std::string detail; // error message or reward
};

// Holds the World by pointer because some tests replace it to get a fresh ad network after
// changing settings. Each replacement is followed by a new listen(). SetUp gives rewarded ads a
// load time of 0.25 s and a length of 1 s, and the frame counts in the tests rest on these two
// values.
struct AdNetworkTest : test_support::ProcessTest {
    std::unique_ptr<World> world;
    std::vector<Heard> heard;

    void SetUp() override {
        std::string dir = ::testing::TempDir() + "ad_network_test_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        setDataDirectory(dir);
        ServiceEventLog::close();
        Settings::global().reset();
        set("services.adMediation.adUnits.rewarded.androidID", SettingValue::ofString(kUnit));
        set("services.adMediation.rewarded.loadSeconds", SettingValue::ofNumber(0.25));
        set("services.adMediation.rewarded.adSeconds", SettingValue::ofNumber(1));
        // The old World must be gone before the new one is built. Assigning make_unique alone
        // would construct the second while the first still lived, and the AdNetwork calls name no
        // World to tell them apart.
        world.reset();
        world = std::make_unique<World>();
    }
    void TearDown() override {
        // The World goes first, while its settings and log are still in place.
        world.reset();
        ServiceEventLog::close();
        // The case in which the player closes an ad early turns headless off; later tests expect
        // it on.
        Application::setHeadless(true);
        Settings::global().reset();
    }
    void set(const char* path, SettingValue v) { Settings::global().set(path, std::move(v)); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->runFrame(kFrame);
    }
    // Subscribes to each of the eight kinds, so a test that compares kinds() also catches events
    // it did not expect. The callback looks up world and heard when the event arrives, not when it
    // subscribes.
    void listen(AdFormat format) {
        for (AdEventKind k : {AdEventKind::Loaded, AdEventKind::LoadFailed, AdEventKind::Displayed,
                              AdEventKind::Clicked, AdEventKind::RevenuePaid, AdEventKind::Hidden,
                              AdEventKind::DisplayFailed, AdEventKind::RewardReceived})
            AdNetwork::subscribe(format, k, [this](const AdEvent& e) {
                // A reward becomes amount and label, such as "1 coins"; other kinds keep their
                // error message.
                heard.push_back({world->clock().frameCount(), e.kind,
                                 e.kind == AdEventKind::RewardReceived
                                     ? std::to_string(e.rewardAmount) + " " + e.rewardLabel
                                     : e.errorMessage});
            });
    }
    std::vector<AdEventKind> kinds() const {
        std::vector<AdEventKind> out;
        for (auto& h : heard) out.push_back(h.kind);
        return out;
    }
    // Closes the log before reading it, so call this once the actions under test are done.
    std::vector<test_support::ServiceEventRow> rows() {
        ServiceEventLog::close();
        return test_support::readServiceEvents(ServiceEventLog::filePath());
    }
};
} // namespace

// Five loads against a sequence of three: fail, fill, fail come from the list, and the last two
// fall to the fill rate, which is 0. The second half swaps the list for a bad value, so the seeded
// rate decides alone.
TEST_F(AdNetworkTest, LoadsAnswerAfterTheirLatencyInsideAFrameFromTheSequenceThenTheSeededRate) {
    set("services.adMediation.rewarded.fillSequence", [] {
        SettingValue list;
        list.kind = SettingValue::Kind::List;
        for (bool b : {false, true, false}) list.list.push_back(SettingValue::ofBool(b));
        return list;
    }());
    set("services.adMediation.rewarded.fillRate", SettingValue::ofNumber(0));
    listen(AdFormat::Rewarded);
    std::vector<AdEventKind> outcomes;
    for (int load = 0; load < 5; ++load) {
        heard.clear();
        AdNetwork::loadRewardedAd(kUnit);
        EXPECT_TRUE(heard.empty()); // never from inside the call
        // Taken right after the request, so the expected frame is this count plus 0.25 s x 64 =
        // 16.
        const std::uint64_t asked = world->clock().frameCount();
        // Four frames more than the load needs, which would expose a second answer.
        frames(20);
        ASSERT_EQ(heard.size(), 1u) << "load " << load;
        EXPECT_EQ(heard[0].frame, asked + 16); // 0.25 s of real time
        outcomes.push_back(heard[0].kind);
        if (heard[0].kind == AdEventKind::Loaded) {
            EXPECT_TRUE(AdNetwork::isRewardedAdReady(kUnit));
            AdNetwork::loadRewardedAd(kUnit); // already loaded: ignored
            frames(20);
            EXPECT_EQ(heard.size(), 1u);
            // Uses up the loaded ad. While one is ready a further load is ignored, and the next
            // round would hear nothing.
            AdNetwork::showRewardedAd(kUnit);
            frames(1);
            AdNetwork::closeFullScreenAd();
            frames(1);
        }
    }
    using K = AdEventKind;
    // The sequence first, then the rate (0: every load fails).
    EXPECT_EQ(outcomes,
              (std::vector<K>{K::LoadFailed, K::Loaded, K::LoadFailed, K::LoadFailed, K::LoadFailed}));

    // The same seed draws the same fills at a rate between.
    auto drawFills = [&](int seed) {
        set("services.randomSeed", SettingValue::ofNumber(seed));
        set("services.adMediation.rewarded.fillSequence",
            SettingValue::ofBool(true)); // bad: reported, ignored
        set("services.adMediation.rewarded.fillRate", SettingValue::ofNumber(0.5));
        set("services.adMediation.rewarded.loadSeconds", SettingValue::ofNumber(0));
        // A new World starts the random draws afresh from the seed; without it the second run
        // would not begin at the same point.
        world.reset();
        world = std::make_unique<World>();
        heard.clear();
        listen(AdFormat::Rewarded);
        std::string fills;
        for (int i = 0; i < 24; ++i) {
            AdNetwork::loadRewardedAd(kUnit);
            // The load time is 0 here, so one frame is enough for the answer.
            frames(1);
            // The newest event is this load's answer, because the frames below have already
            // delivered the events of the previous show.
            fills += heard.back().kind == AdEventKind::Loaded ? '1' : '0';
            // Were the ad left unshown, later loads would be ignored, back() would stay Loaded and
            // the rest of the string would be all '1'.
            if (AdNetwork::isRewardedAdReady(kUnit)) {
                AdNetwork::showRewardedAd(kUnit);
                frames(1);
                AdNetwork::closeFullScreenAd();
                frames(1);
            }
        }
        return fills;
    };
    std::string first = drawFills(5);
    EXPECT_EQ(drawFills(5), first);
    // Both outcomes must occur, or two equal strings would prove nothing about the seed.
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);
    auto errors = Console::capturedTexts(LogLevel::Error);
    // Once for each World's network, not once for each load.
    const std::string line =
        "settings: services.adMediation.rewarded.fillSequence must be a list of true (fills) "
        "and false (fails); using the default";
    // Two runs make two Worlds and so two lines, although each run asks for 24 loads.
    EXPECT_EQ(errors, (std::vector<std::string>{line, line}));
}

// Runs each show in its own World and compares the full order of events. Closing early loses the
// reward even with paysReward on, and the reward can come before or after Hidden, depending on
// rewardOrder.
TEST_F(AdNetworkTest, ARewardedShowEndsAsTheSettingsAndThePlayerDecide) {
    struct Case {
        const char* name;
        const char* order; // null: the default
        bool paysReward;
        bool closedEarly; // the player closes it before its end (window)
        // What follows Loaded, Displayed and RevenuePaid, which are the same in each case.
        std::vector<AdEventKind> after;
    };
    using K = AdEventKind;
    std::vector<Case> cases{
        {"watched, reward first", nullptr, true, false, {K::RewardReceived, K::Hidden}},
        {"watched, hidden first", "hiddenThenReward", true, false, {K::Hidden, K::RewardReceived}},
        {"watched, never pays", nullptr, false, false, {K::Hidden}},
        {"closed early", nullptr, true, true, {K::Hidden}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.order) set("services.adMediation.rewarded.rewardOrder", SettingValue::ofString(c.order));
        set("services.adMediation.rewarded.paysReward", SettingValue::ofBool(c.paysReward));
        world.reset();
        world = std::make_unique<World>();
        // Off only for the case that closes the ad by hand; the others run headless and end by
        // themselves.
        Application::setHeadless(!c.closedEarly);
        heard.clear();
        listen(AdFormat::Rewarded);
        std::vector<std::string> cues;
        // Set on the new World's SoundCues, so it has to come after the World is replaced.
        world->system<SoundCues>().setPlayer([&](const SoundCue& cue) { cues.push_back(cue.name); });
        AdNetwork::loadRewardedAd(kUnit);
        frames(16);
        AdNetwork::showRewardedAd(kUnit);
        // The show claims the loaded ad within the call, before a frame has run.
        EXPECT_FALSE(AdNetwork::isRewardedAdReady(kUnit));
        frames(1);
        ASSERT_TRUE(AdNetwork::fullScreenAd());
        EXPECT_EQ(world->clock().timeScale(), 0.0f); // the game waits beneath the ad
        const double gameTime = world->clock().time();
        if (c.closedEarly) {
            frames(32);
            EXPECT_EQ(world->clock().time(), gameTime);
            // The ad lasts 1 s and 32 frames take 0.5 s, so the countdown runs on real time while
            // game time stands still. Both numbers are exact in a float, hence the ==.
            EXPECT_EQ(AdNetwork::fullScreenAd()->secondsLeft, 0.5f);
            AdNetwork::closeFullScreenAd();
        }
        // 1.25 s, which outlasts the 1 s ad and leaves frames for the events that follow it. After
        // an early close nothing more may come in that time.
        frames(80);
        EXPECT_FALSE(AdNetwork::fullScreenAd());
        EXPECT_EQ(world->clock().timeScale(), 1.0f);
        std::vector<K> expected{K::Loaded, K::Displayed, K::RevenuePaid};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(kinds(), expected);
        // The same single cue is expected whether the ad ran out or was closed by hand.
        EXPECT_EQ(cues, std::vector<std::string>{"ad_close"}); // the closing, heard once
        for (auto& h : heard)
            if (h.kind == K::RewardReceived) {
                EXPECT_EQ(h.detail, "1 coins");
            }
        // Settings outlive the World, so the order set by one case is put back for those that pass
        // null.
        Settings::global().set("services.adMediation.rewarded.rewardOrder",
                               SettingValue::ofString("rewardThenHidden"));
    }
}

// Two ways to fail with different messages: a show with nothing loaded, and a loaded ad whose
// display fails at a rate of 1. The events heard are DisplayFailed, Loaded, DisplayFailed, which
// is why the second failure is at index 2.
TEST_F(AdNetworkTest, ShowsThatCannotBeServedFailToDisplay) {
    listen(AdFormat::Rewarded);
    AdNetwork::showRewardedAd(kUnit); // nothing loaded
    frames(1);
    set("services.adMediation.rewarded.displayFailRate", SettingValue::ofNumber(1));
    AdNetwork::loadRewardedAd(kUnit);
    frames(16);
    AdNetwork::showRewardedAd(kUnit); // loaded, but the display fails
    frames(1);
    // A failed display still uses up the ad; it does not stay ready for another try.
    EXPECT_FALSE(AdNetwork::isRewardedAdReady(kUnit));
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].kind, AdEventKind::DisplayFailed);
    EXPECT_EQ(heard[0].detail, "no ad is loaded");
    EXPECT_EQ(heard[2].kind, AdEventKind::DisplayFailed);
    EXPECT_EQ(heard[2].detail, "the ad could not be displayed");
    EXPECT_FALSE(AdNetwork::fullScreenAd());
}

// Follows one banner through its calls and then compares the log row by row. A call that is
// ignored or changes nothing still leaves a row.
TEST_F(AdNetworkTest, BannersStartHiddenAndFollowShowAndHide) {
    constexpr const char* kBanner = "banner-under-test"; // in no settings slot
    AdNetwork::hideBanner(kBanner);                      // no banner yet: ignored
    AdNetwork::createBanner(kBanner, BannerPosition::BottomCenter);
    EXPECT_TRUE(AdNetwork::visibleBanners().empty());
    // Set while the banner is hidden; the colour must still be there when it is first shown.
    AdNetwork::setBannerBackgroundColor(kBanner, Color{1, 0, 0, 1});
    AdNetwork::showBanner(kBanner);
    ASSERT_EQ(AdNetwork::visibleBanners().size(), 1u);
    EXPECT_EQ(AdNetwork::visibleBanners()[0].background, (Color{1, 0, 0, 1}));
    AdNetwork::hideBanner(kBanner);
    AdNetwork::hideBanner(kBanner); // harmless to repeat
    EXPECT_TRUE(AdNetwork::visibleBanners().empty());
    // The strip is centred: (540 - 480) / 2 leaves 30 pixels on each side. For a bottom banner y
    // is 0, so y counts up from the lower edge.
    ScreenRect strip = bannerRect(BannerPosition::BottomCenter, 540, 960);
    EXPECT_EQ(strip.width, 480);
    EXPECT_EQ(strip.height, 75);
    EXPECT_EQ(strip.x, 30);
    EXPECT_EQ(strip.y, 0);

    // The unit's own name must not appear, only that it is unlisted. The colour is written as red,
    // green, blue, alpha, so {1, 0, 0, 1} becomes #FF0000FF.
    std::vector<std::pair<std::string, std::string>> expected{
        {"hideBanner", "unit=unlisted unit, ignored: no banner was created for this unit"},
        {"createBanner", "unit=unlisted unit, BottomCenter"},
        {"setBannerBackgroundColor", "unit=unlisted unit, #FF0000FF"},
        {"showBanner", "unit=unlisted unit"},
        {"hideBanner", "unit=unlisted unit"},
        {"hideBanner", "unit=unlisted unit"}};
    std::vector<std::pair<std::string, std::string>> logged;
    for (auto& r : rows()) logged.push_back({r.name, r.detail});
    EXPECT_EQ(logged, expected);
}

// Nothing subscribes until the ad has ended during the pause, so the events before that go
// unheard. Those of the ad's end are held until the application resumes.
TEST_F(AdNetworkTest, EventsWithoutAListenerAndEventsWhileThePauseLastAreLoggedOnce) {
    AdNetwork::loadInterstitial("some-interstitial");
    AdNetwork::loadRewardedAd(kUnit);
    // 0.625 s, long enough for both loads. The rewarded ad answers first though it was asked for
    // second, which sets the order of the warnings below.
    frames(40);
    AdNetwork::showRewardedAd(kUnit);
    frames(1);
    ASSERT_TRUE(AdNetwork::fullScreenAd());
    Application::notifyPause(true);
    // About 1.56 s, so the 1 s ad ends during the pause and both its reward and its Hidden event
    // are held.
    frames(100); // the ad ends meanwhile; its events wait
    EXPECT_FALSE(AdNetwork::fullScreenAd());
    int resumed = 0;
    // Subscribed after the ad ended but before delivery, and it still hears Hidden: listeners are
    // looked up when an event is delivered.
    AdNetwork::subscribe(AdFormat::Rewarded, AdEventKind::Hidden, [&](const AdEvent&) { ++resumed; });
    Application::notifyPause(false);
    // Resuming delivers nothing itself; the held events wait for the next frame, as load answers
    // do.
    EXPECT_EQ(resumed, 0);
    frames(1);
    EXPECT_EQ(resumed, 1);

    auto warnings = Console::capturedTexts(LogLevel::Warning);
    // One warning for each format at its first unheard event, not one for each event.
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "ad mediation: nothing listens to rewarded ad events; rewardedLoaded and later ones go "
                  "unheard",
                  "ad mediation: nothing listens to interstitial ad events; interstitialLoaded and later "
                  "ones go unheard"}));
    auto infos = Console::capturedTexts(LogLevel::Info);
    EXPECT_EQ(
        std::count(infos.begin(), infos.end(), "ad mediation: ad events wait until the application resumes"),
        1);
    int held = 0, unheard = 0;
    for (auto& r : rows()) {
        held += r.name == "eventsHeld";
        // Hidden is not among these, since by then it had its listener; the reward held along with
        // it had none.
        unheard += r.detail.ends_with(", no listener");
        EXPECT_EQ(r.detail.find("some-interstitial"), std::string::npos);
        EXPECT_EQ(r.detail.find(kUnit), std::string::npos);
    }
    EXPECT_EQ(held, 1);
    EXPECT_EQ(unheard, 5); // interstitial loaded; rewarded loaded, displayed, revenue paid, reward received
    // rows() has closed the log by now. The raw bytes are searched because the unit could sit
    // outside the detail column checked above.
    std::ifstream file(ServiceEventLog::filePath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(bytes.find(kUnit), std::string::npos);
}
