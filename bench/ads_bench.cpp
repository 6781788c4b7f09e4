// The game scene headless, one 1/60 s frame, without and with the ads module:
// with it, the banner is shown (its routine looks every frame), and every
// rewarded and interstitial load fails, so retries keep falling due and the
// event log keeps writing rows.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "framework/ads/ads_man.h"
#include "framework/startup.h"
#include "platform/core/console.h"
#include "platform/core/settings.h"
#include "platform/services/service_event_log.h"
#include "tests/game/game_run.h"

using namespace platform;

namespace {

void BM_GameSceneFrame(benchmark::State& state) {
    const bool withAds = state.range(0) != 0;
    Console::setEchoToStderr(false);
    auto dir = std::filesystem::temp_directory_path() / "clanwood_bench_ads";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    KestroSDK::registerFrameworkComponents();
    ServiceEventLog::close();
    {
        game::testing::GameRun run(dir.string());
        if (!run.load()) {
            state.SkipWithError("the game scene did not load");
            return;
        }
        KestroSDK::AdsMan* ads = nullptr;
        if (withAds) {
            for (const char* format : {"interstitial", "rewarded"}) {
                const std::string path = std::string("services.adMediation.") + format;
                Settings::global().set(path + ".fillRate", SettingValue::ofNumber(0));
                Settings::global().set(path + ".loadSeconds", SettingValue::ofNumber(0));
            }
            ads = run.world().createObject("Ads")->addComponent<KestroSDK::AdsMan>();
            ads->adsHelperCanvasTemplate = {"AdsHelperCanvas"};
            ads->InitializeSuperEarly(false, nullptr);
            KestroSDK::AdsMan::ShowBanner();
        }
        run.frames(120);
        for (auto _ : state) run.world().runFrame(1.0f / 60);
        if (withAds) {
            state.counters["rewarded_retries"] = KestroSDK::AdsMan::rewarded->retryAttempt;
            platform::ProcessContext::current().drop<KestroSDK::AdsManValues>();
        }
    }
    ServiceEventLog::close();
    Settings::global().reset();
    Console::setEchoToStderr(true);
}
BENCHMARK(BM_GameSceneFrame)->ArgName("ads")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
