/*
 * Runs the real asset folder through the startup path, from loading assets to the first frame of
 * the game scene, in one test body. Assets come first, then the ad key, then the startup is
 * installed, and only then is scene 0 loaded and stepped frame by frame until scene 1 is active.
 * Splash, consent canvas and SDK state are read through static members, so the test starts from a
 * fresh process state. The console's info lines serve as the record of the order in which the
 * modules came up.
 */
#include "app/setup.h"
#include <gtest/gtest.h>

#include "framework/ads/ads_man.h"
#include "framework/consent/gdpr_flow_controller.h"
#include "framework/consent/gdpr_man.h"
#include "framework/kestro.h"
#include "framework/kestro_splash.h"
#include "framework/services/event_analytics_core.h"
#include "framework/startup.h"
#include "platform/assets/asset_directory.h"
#include "platform/core/console.h"
#include "platform/core/resources.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/services/service_event_log.h"
#include "platform/store/store.h"
#include "platform/ui/graphic.h"
#include "platform/ui/register_ui.h"
#include "test_settings.h"
#include "tests/support/fresh_process.h"
#include "tests/support/placeholder_key.h"

using namespace KestroSDK;
using platform::Console;

// The game's own asset folder, started the way the application starts it.
TEST(StartupWithGameAssets, SplashFillsThenTheGameSceneLoads) {
    test_support::FreshProcess process;
    platform::setDataDirectory(::testing::TempDir() + "startup_assets_test");
    platform::ServiceEventLog::close();
    app::registerAllComponents();
    // Declared outside the block so that the comparison can run after the world is gone.
    std::vector<std::string> lines;
    {
        platform::World world;
        ASSERT_TRUE(platform::loadAssets(world, {CLANWOOD_ASSET_DIR, "", {}}));
        // Placed between loadAssets and installStartup, so a key is already in the settings when
        // the startup is installed.
        platform::Settings::global().set(
            "services.adMediation.sdkKey",
            platform::SettingValue::ofString(test_support::placeholderSdkKey(3)));
        installStartup(world);
        ASSERT_TRUE(world.loadFirstScene(0));
        KestroSplash* splash = KestroSplash::Instance.get();
        ASSERT_NE(splash, nullptr);
        platform::Image* bar = splash->progressImage.get();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->fillAmount(), 0.0f);

        // Gives the splash at most 120 frames, two seconds at 1/60 s each. The index is read again
        // after each frame because that frame may have switched scenes.
        for (int i = 0; i < 120 && world.scenes().activeIndex() != 1; ++i) {
            world.runFrame(1.0f / 60);
            if (world.scenes().activeIndex() == 0) {
                EXPECT_TRUE(KestroSplash::Instance); // the splash is up until then
            }
        }
        // A splash that never finishes ends the loop by count and fails here.
        ASSERT_EQ(world.scenes().activeIndex(), 1);
        EXPECT_TRUE(Kestro::IsReady);
        EXPECT_NE(world.find("Ground"), nullptr);
        EXPECT_NE(world.find("KestroSDK"), nullptr); // the host lives on
        EXPECT_EQ(world.find("Splash Canvas"), nullptr);
        // The info lines up to here; a second host in one process warns of its persisted keys.
        lines = Console::capturedTexts(platform::LogLevel::Info);

        // On a first start the consent module opens its flow once the game scene is in.
        world.runFrame(1.0f / 60);
        ASSERT_TRUE(GDPRMan::gdprCanvas);
        EXPECT_TRUE(GDPRMan::gdprCanvas->root->activeSelf());
        EXPECT_EQ(GDPRMan::gdprCanvas->currentPage, GDPRpage::Intro);
        EXPECT_EQ(GDPRMan::Instance->object().path(), "KestroSDK/Consent");
    }
    std::vector<std::string> expected{
        "splash script test",
        "<color=#00ffff>Ad mediation service initialized</color>",
        "<color=#9a8ffd>Ads module initializing</color>",
        "<color=#4B5F81>Attribution started in test mode</color>",
        "<color=#f5820d>Cloud SDK module ready</color>",
        "<color=#00ffff>Kestro Created</color>",
        "<color=#29487d>Social SDK initialized, app activated</color>",
        "<color=#8CD14F>Game analytics initialized</color>",
        "<color=#00ffff>Kestro Is Ready</color>",
        "setting isready to true",
    };
    // Compares the whole list, so a missing, extra or reordered info line fails.
    EXPECT_EQ(lines, expected);
}
