// The ads module: its initialisation, the static show operations and the debug canvas.
#include <gtest/gtest.h>

#include <optional>

#include "ads_fixture.h"
#include "framework/ads/ads_helper_canvas_controller.h"
#include "framework/ads/ads_man.h"
#include "framework/centralizer.h"
#include "platform/core/resources.h"
#include "platform/services/ad_network.h"
#include "platform/ui/selectable.h"

using namespace KestroSDK;
using ads_fixtures::AdsTest;
using platform::AdNetwork;
using platform::Console;
using platform::SettingValue;

namespace {

constexpr const char* kModuleLine = "<color=#9a8ffd>Ads module initializing</color>";

// A debug canvas of the module's shape: a safe zone and four buttons under testCanvas.
void registerHelperCanvas() {
    // The name must equal the one given to adsHelperCanvasTemplate, through which the module finds
    // this builder. The registration outlasts a world, so tests that replace their world can
    // initialise again without registering anew.
    platform::Resources::registerBuilder(
        "TestAdsCanvas", [](platform::World& w, platform::Transform* parent) {
            platform::Object* root = w.createObject("TestAdsCanvas", parent);
            auto* canvas = root->addComponent<AdsHelperCanvasController>();
            // The safe zone is a sibling of the buttons' parent and not its child, so each of the
            // two can be shown while the other is hidden.
            canvas->bannerSafeZone = w.createObject("SafeZone", &root->transform());
            platform::Object* buttons = w.createObject("TestButtons", &root->transform());
            // All four buttons hang under this object, so one setActive call on it shows or hides
            // them together.
            canvas->testCanvas = buttons;
            auto button = [&](const char* name) {
                return w.createObject(name, &buttons->transform())->addComponent<platform::Button>();
            };
            canvas->showBanner = button("ShowBanner");
            canvas->hideBanner = button("HideBanner");
            canvas->showInterStitial = button("ShowInterstitial");
            canvas->showRV = button("ShowRV");
            return root;
        });
}

// The defaults describe a module with all three units, logging at Important and the test buttons
// on. Tests name only the fields they change; an empty IDKeeper stands for a unit that is not
// configured.
struct ModuleSetup {
    IDKeeper interstitial{"inter-android", "inter-ios"};
    IDKeeper rewarded{"rv-android", "rv-ios"};
    IDKeeper banner{"banner-android", "banner-ios"};
    LogLevel logLevel = LogLevel::Important;
    bool enableTestUI = true;
    bool enableBannerSafeZone = false;
    bool showMediationDebugger = false;
    bool forceDisableLogs = false;
};

// The event log names a unit by the settings slot that holds its identifier.
void nameUnitsInTheEventLog() {
    // The prefixes have to give the same identifiers as ModuleSetup: the slot rewarded with
    // androidID holds rv-android. If they differed, the log rows could not be matched to the
    // expected unit names.
    const std::pair<const char*, const char*> slots[] = {
        {"interstitial", "inter"}, {"rewarded", "rv"}, {"banner", "banner"}};
    for (auto [format, prefix] : slots) {
        const std::string path = std::string("services.adMediation.adUnits.") + format;
        platform::Settings::global().set(path + ".androidID",
                                         SettingValue::ofString(std::string(prefix) + "-android"));
        platform::Settings::global().set(path + ".iosID",
                                         SettingValue::ofString(std::string(prefix) + "-ios"));
    }
}

struct AdsManTest : AdsTest {
    AdsMan* module = nullptr;
    int readyCalls = 0;

    void SetUp() override {
        AdsTest::SetUp();
        // Comes after the base set-up and before any call of initialise, which needs the builder
        // to make its canvas.
        registerHelperCanvas();
    }
    void TearDown() override {
        platform::Resources::clearBuilders();
        AdsTest::TearDown();
    }
    void initialise(const ModuleSetup& s) {
        readyCalls = 0;
        platform::Object* host = world->createObject("Ads");
        module = host->addComponent<AdsMan>();
        // The host is active, so adding the component has already read the settings. Assigning the
        // fields afterwards makes the setup's values win, which lets a case leave a unit out even
        // when the settings hold an identifier for it.
        module->interstitialUnitID = s.interstitial;
        module->rewardedAdUnitID = s.rewarded;
        module->bannerAdUnitID = s.banner;
        module->ActiveLogLevel = s.logLevel;
        module->enableTestUI = s.enableTestUI;
        module->enableBannerSafeZone = s.enableBannerSafeZone;
        module->showMediationDebugger = s.showMediationDebugger;
        module->adsHelperCanvasTemplate = {"TestAdsCanvas"};
        // Has to come before the initialisation, which already writes the module's first log line.
        if (s.forceDisableLogs) module->ForceDisableLogs();
        module->InitializeSuperEarly(false, [this](IKestroInitiatable* ready) {
            EXPECT_EQ(ready, module);
            EXPECT_FALSE(module->IsReady()); // ready is set after the report
            ++readyCalls;
        });
    }
    // Only valid after initialise has run and the module has built its canvas; the pointer is not
    // checked here.
    AdsHelperCanvasController& canvas() { return *module->helperCanvas.get(); }
};

} // namespace

TEST_F(AdsManTest, CreatesAUnitForEachConfiguredIdentifierOfTheRunningPlatform) {
    struct Case {
        const char* name;
        const char* platform;
        ModuleSetup setup;
        std::vector<std::string> errors; // of ShowInterstitial, ShowRV, ShowBanner, HideBanner
        std::vector<std::string> loads;  // the units the network was asked to load or create
    } cases[] = {
        {"all three, Android", "Android", {}, {}, {"interstitial", "rewarded", "banner"}},
        {"only rewarded, iOS",
         "IPhonePlayer",
         {.interstitial = {}, .banner = {"banner-android", ""}},
         {"interstitial AD not setup!", "banner AD not setup!", "banner AD not setup!"},
         {"rewarded"}},
        {"none",
         "Android",
         {.interstitial = {}, .rewarded = {}, .banner = {}},
         {"interstitial AD not setup!", "rewarded AD not setup!", "banner AD not setup!",
          "banner AD not setup!"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The module's process-wide values do not go away with the world, so they are dropped
        // separately, and before the world is. Otherwise units of the previous case would still be
        // found through AdsMan's static members.
        platform::ProcessContext::current().drop<KestroSDK::AdsManValues>();
        world.reset();
        useAdSettings();
        set("platform.name", SettingValue::ofString(c.platform));
        nameUnitsInTheEventLog();
        world = std::make_unique<platform::World>();
        Console::clearCaptured();
        // The event log is not emptied between cases. The number of rows written so far marks
        // where this case's rows begin.
        const std::size_t earlierRows = rows().size();
        initialise(c.setup);
        EXPECT_EQ(readyCalls, 1);
        EXPECT_TRUE(module->IsReady());
        // Validity depends on the running platform: a banner with an Android identifier and an
        // empty iOS one gives no banner unit on IPhonePlayer, so that case expects two banner
        // errors, one for ShowBanner and one for HideBanner.
        EXPECT_EQ(AdsMan::interstitial != nullptr, c.setup.interstitial.isValid());
        EXPECT_EQ(AdsMan::rewarded != nullptr, c.setup.rewarded.isValid());
        if (AdsMan::rewarded) {
            EXPECT_EQ(AdsMan::rewarded->adUnitId,
                      std::string(c.platform) == "Android" ? "rv-android" : "rv-ios");
            // The unit's own logging stays off although the module itself logs at Important.
            EXPECT_FALSE(AdsMan::rewarded->log);
        }
        if (AdsMan::banner) {
            EXPECT_FALSE(AdsMan::banner->log);
        }
        // One frame lets the first loads answer, so that the shows below find something loaded.
        frames(1);

        std::optional<bool> answer;
        AdsMan::ShowInterstitial();
        AdsMan::ShowRV([&](bool earned) { answer = earned; });
        AdsMan::ShowBanner();
        AdsMan::HideBanner();
        EXPECT_EQ(Console::capturedTexts(platform::LogLevel::Error), c.errors);
        // At once without a rewarded unit; later with one, which took the request.
        EXPECT_EQ(answer, AdsMan::rewarded ? std::nullopt : std::optional<bool>(false));

        std::vector<std::string> asked;
        auto logged = rows();
        // Copies only this case's rows. The names are compared in full, so show calls and other
        // rows are left out. No frame runs after the shows, so the ads are still playing and no
        // reload is among the rows.
        for (auto& r : std::vector(logged.begin() + std::ptrdiff_t(earlierRows), logged.end()))
            if (r.name == "loadInterstitial" || r.name == "loadRewardedAd" || r.name == "createBanner")
                asked.push_back(r.detail.substr(5, r.detail.find(',') - 5));
        // The order matters as well: interstitial, rewarded, banner. The unit's name was cut from
        // the sixth character of the detail up to the first comma; for rewarded the comma is at
        // index 13, which leaves 13 - 5 = 8 characters.
        EXPECT_EQ(asked, c.loads);
    }
}

TEST_F(AdsManTest, BeforeInitialisationEveryShowLogsItsErrorAndShowRVStillAnswers) {
    std::optional<bool> answer;
    AdsMan::ShowRV([&](bool earned) { answer = earned; });
    // A missing callback must not suppress the error line, which is why the rewarded error is
    // expected twice.
    AdsMan::ShowRV(nullptr);
    AdsMan::ShowInterstitial();
    AdsMan::ShowBanner();
    EXPECT_EQ(answer, false);
    EXPECT_EQ(Console::capturedTexts(platform::LogLevel::Error),
              (std::vector<std::string>{"rewarded AD not setup!", "rewarded AD not setup!",
                                        "interstitial AD not setup!", "banner AD not setup!"}));
}

TEST_F(AdsManTest, TheDebugCanvasShowsWhatItsSwitchesAskAndItsButtonsAreWiredEitherWay) {
    for (bool testUI : {true, false}) {
        SCOPED_TRACE(testUI ? "test UI on" : "test UI off");
        platform::ProcessContext::current().drop<KestroSDK::AdsManValues>();
        world.reset();
        world = std::make_unique<platform::World>();
        // The two switches are set opposite to each other, so a module that mixed them up would
        // fail in both rounds.
        initialise({.enableTestUI = testUI, .enableBannerSafeZone = !testUI});
        ASSERT_TRUE(module->helperCanvas);
        EXPECT_EQ(canvas().object().transform().parent(), &module->object().transform());
        EXPECT_EQ(canvas().testCanvas->activeSelf(), testUI);
        EXPECT_EQ(canvas().bannerSafeZone->activeSelf(), !testUI);
        // Exactly one listener is expected on each button, even when the buttons are hidden, so
        // that turning the canvas on later is enough to use them.
        for (auto* button : {canvas().showBanner.get(), canvas().hideBanner.get(),
                             canvas().showInterStitial.get(), canvas().showRV.get()})
            EXPECT_EQ(button->listenerCount(), 1u);
    }

    // The buttons of the visible canvas reach the units.
    frames(1);
    // The loop ended with the test UI off, so the buttons have to be made visible before they are
    // clicked.
    canvas().testCanvas->setActive(true);
    canvas().showBanner->click();
    // This is the developer's wish, which changes at the click. The network's banner follows in a
    // later frame, so its visibility is not checked here.
    EXPECT_TRUE(AdsMan::banner->enabledSetByDeveloper);
    canvas().hideBanner->click();
    EXPECT_FALSE(AdsMan::banner->enabledSetByDeveloper);
    canvas().showInterStitial->click();
    EXPECT_EQ(calls("showInterstitial").size(), 1u);
    frames(30); // played and closed
    canvas().showRV->click();
    EXPECT_TRUE(AdsMan::rewarded->requestPending);
    frames(40); // played to its end and paid
    auto lines = Console::capturedTexts(platform::LogLevel::Info);
    EXPECT_EQ(lines.back(), "<color=#9a8ffd>RV completed with success result: True</color>");
}

// Each case compares the complete console output, so a line from any other source fails it too.
// The silent cases still run the rewarded show to its end.
TEST_F(AdsManTest, TheModuleLogsOnlyAtImportantOrAboveAndNotAfterForceDisableLogs) {
    struct Case {
        const char* name;
        LogLevel level;
        bool forceDisable;
        bool logs;
    } cases[] = {
        {"All", LogLevel::All, false, true},
        {"Important", LogLevel::Important, false, true},
        {"None", LogLevel::None, false, false},
        {"Important, then ForceDisableLogs", LogLevel::Important, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ProcessContext::current().drop<KestroSDK::AdsManValues>();
        world.reset();
        world = std::make_unique<platform::World>();
        Console::clearCaptured();
        initialise({.logLevel = c.level, .forceDisableLogs = c.forceDisable});
        frames(1);
        // Runs a rewarded show through the module. Its result line appears only once the ad has
        // finished, hence the 40 frames after it.
        module->TestRV();
        frames(40);
        std::vector<std::string> expected;
        if (c.logs) expected = {kModuleLine, "<color=#9a8ffd>RV completed with success result: True</color>"};
        EXPECT_EQ(Console::capturedTexts(), expected);
    }
}

TEST_F(AdsManTest, TheMediationDebuggerOpensFiveSecondsOfGameTimeAfterInitialisation) {
    initialise({.showMediationDebugger = true});
    // 319 frames end at 4.984375 s, just short of the delay; the next frame reaches 5 s exactly.
    frames(5 * 64 - 1);
    EXPECT_FALSE(AdNetwork::mediationDebuggerOpen());
    frames(1);
    EXPECT_TRUE(AdNetwork::mediationDebuggerOpen());
    EXPECT_EQ(calls("showMediationDebugger").size(), 1u);
}

TEST_F(AdsManTest, SettingsGiveTheUnitIdentifiersAndCanTurnOnTheTestButtons) {
    set("services.adMediation.adUnits.rewarded.androidID", SettingValue::ofString("rv-from-settings"));
    set("kestro.ads.enableTestUI", SettingValue::ofBool(true));
    set("services.adMediation.adUnits.banner", SettingValue::ofNumber(3));
    platform::Object* host = world->createObject("Ads");
    // An inactive host postpones the component's creation until setActive(true). The fields
    // assigned in between act as the scene's values, and the settings are then read over them, the
    // reverse of the order in initialise.
    host->setActive(false);
    module = host->addComponent<AdsMan>();
    module->enableTestUI = false;
    // The banner setting is a number and not a table, so it is refused with one error line and
    // this identifier stays in force.
    module->bannerAdUnitID = {"banner-scene", ""};
    module->adsHelperCanvasTemplate = {"TestAdsCanvas"};
    host->setActive(true); // creation reads the settings
    module->InitializeSuperEarly(false, nullptr);
    EXPECT_TRUE(module->IsReady());
    ASSERT_TRUE(AdsMan::rewarded);
    // The scene gave no rewarded identifier, so this one can only come from the settings. In the
    // same way the visible buttons below come from the setting, since the field was false.
    EXPECT_EQ(AdsMan::rewarded->adUnitId, "rv-from-settings");
    ASSERT_TRUE(AdsMan::banner);
    EXPECT_EQ(AdsMan::banner->adUnitId, "banner-scene");
    EXPECT_TRUE(canvas().testCanvas->activeSelf());
    EXPECT_EQ(Console::capturedTexts(platform::LogLevel::Error),
              std::vector<std::string>{"settings: services.adMediation.adUnits.banner must be a table of the "
                                       "texts androidID and iosID; the scene's identifiers stay"});
}
