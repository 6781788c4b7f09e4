// Whole 60 fps frames of the real game scene with the first two plots open
// and the player standing on the third plot's pad: once with both worker
// stations working and the plot taking gold every physics step, once with the
// two stations switched off and the plot not draining. The goal: the first
// within 10 % of the second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/setup.h"
#include "game/buildings/farmspawndetector.h"
#include "game/buildings/landpiece.h"
#include "game/buildings/treespawndetector.h"
#include "game/player/playermovectrl.h"
#include "platform/animation/animator_controller.h"
#include "platform/assets/asset_directory.h"
#include "platform/core/console.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/services/service_event_log.h"
#include "platform/store/store.h"

namespace {

platform::KeyValueStore& store() {
    return platform::KeyValueStore::current();
}

struct GameScene {
    std::unique_ptr<platform::World> world;
    game::LandPiece* draining = nullptr;

    // `working`: both stations gather and the player pays for the third plot.
    explicit GameScene(bool working) {
        static bool registered = false;
        if (!registered) {
            registered = true;
            app::registerAllComponents();
        }
        platform::Console::setEchoToStderr(false);
        auto dir = std::filesystem::temp_directory_path() / "clanwood_bench_land";
        std::filesystem::create_directories(dir);
        platform::setDataDirectory(dir.string());
        platform::ServiceEventLog::close();
        store().openInMemory();
        store().removeAll();
        store().setFloat("REMAINING_COST_OF_LAND_1", 0);
        store().setFloat("REMAINING_COST_OF_LAND_2", 0);
        store().setFloat("REMAINING_COST_OF_LAND_3", 1e6f); // not paid off in a run
        store().setFloat("GOLD", 1e6f);
        store().setInt("TUT_STATE", 7); // the tutorial shows all three of its plots
        platform::Random::seed(1);
        world = std::make_unique<platform::World>();
        platform::loadAssets(*world, {CLANWOOD_ASSET_DIR, "", {}});
        platform::AnimatorControllers::clear();
        platform::AnimatorControllers::loadDirectory(std::string(CLANWOOD_ASSET_DIR) + "/animators");
        world->loadFirstScene(1);
        world->runFrame(1.0f / 60);
        draining = world->find("Lands/Land3")->getComponent<game::LandPiece>();
        // The player stands on the third plot's pad in both, so the physics
        // contacts are the same; without them, the plot ignores the player as
        // an open plot does and the two stations are switched off.
        game::PLayerMoveCtrl::instance->transform().setPosition(draining->transform().position());
        if (!working) {
            draining->unlocked = true;
            world->findComponent<game::TreeSpawnDetector>()->object().setActive(false);
            world->findComponent<game::FarmSpawnDetector>()->object().setActive(false);
        }
        // Let the workers reach their places first.
        for (int i = 0; i < 60 * 5; ++i) world->runFrame(1.0f / 60);
    }
    ~GameScene() {
        world.reset();
        platform::Resources::setProvider(nullptr);
        platform::ServiceEventLog::close();
    }
};

void BM_GameFrameWithWorkersAndADrainingPlot(benchmark::State& state) {
    GameScene scene(true);
    const float before = scene.draining->costremaining();
    for (auto _ : state) scene.world->runFrame(1.0f / 60);
    state.counters["gold_paid_per_frame"] =
        double(before - scene.draining->costremaining()) / double(state.iterations());
}
BENCHMARK(BM_GameFrameWithWorkersAndADrainingPlot)->Unit(benchmark::kMicrosecond);

void BM_GameFrameWithoutThem(benchmark::State& state) {
    GameScene scene(false);
    const float before = scene.draining->costremaining();
    for (auto _ : state) scene.world->runFrame(1.0f / 60);
    state.counters["gold_paid_per_frame"] =
        double(before - scene.draining->costremaining()) / double(state.iterations());
}
BENCHMARK(BM_GameFrameWithoutThem)->Unit(benchmark::kMicrosecond);

} // namespace
