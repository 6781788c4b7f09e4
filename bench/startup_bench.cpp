// Start-up to the game scene, headless, with the game's assets: from the
// application load (the ad mediation service starting) until the
// orchestrator is ready, with the framework's host carrying all its modules
// and with a host that carries none. The frames are stepped at a fixed 1/60 s,
// so the stand-ins' configured delays count in game time (the "game_seconds"
// counter) and the wall time is what the work costs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/setup.h"
#include "framework/consent/gdpr_man.h"
#include "framework/kestro.h"
#include "framework/services/event_analytics_core.h"
#include "framework/startup.h"
#include "platform/assets/asset_directory.h"
#include "platform/core/console.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/services/service_event_log.h"
#include "platform/store/store.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60;

void BM_StartupToGameScene(benchmark::State& state) {
    const bool withModules = state.range(0) != 0;
    Console::setEchoToStderr(false);
    app::registerAllComponents();
    auto dir =
        std::filesystem::temp_directory_path() / ("clanwood_bench_startup_" + std::to_string(state.range(0)));
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setDataDirectory(dir.string());
        ServiceEventLog::close();
        KeyValueStore::current().openInMemory();
        platform::ProcessContext::current().drop<KestroSDK::KestroValues>();
        platform::ProcessContext::current().drop<KestroSDK::GDPRManValues>();
        platform::ProcessContext::current().drop<KestroSDK::EventAnalyticsCoreValues>();
        Resources::clearBuilders();
        state.ResumeTiming();
        {
            World world;
            if (!loadAssets(world, {CLANWOOD_ASSET_DIR, "", {}})) {
                state.SkipWithError("the game's assets did not load");
                return;
            }
            if (!withModules) {
                Object* bare = nullptr;
                Resources::registerBuilder("KestroSDK", [&bare](World& w, Transform* parent) {
                    bare = w.createObject("KestroSDK", parent);
                    bare->addComponent<KestroSDK::Kestro>();
                    return bare;
                });
            }
            KestroSDK::installStartup(world);
            if (!world.loadFirstScene(0)) {
                state.SkipWithError("the splash scene did not load");
                return;
            }
            int frames = 0;
            while (!KestroSDK::Kestro::IsReady && frames < 6000) {
                world.runFrame(kFrame);
                ++frames;
            }
            gameSeconds = frames * double(kFrame);
            state.PauseTiming(); // the World's teardown is not start-up
        }
        state.ResumeTiming();
    }
    state.counters["game_seconds"] = gameSeconds;
    Resources::clearBuilders();
}
BENCHMARK(BM_StartupToGameScene)->ArgName("modules")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
