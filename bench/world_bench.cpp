// The whole world at its busiest in a bot's game: the tutorial finished, the
// three tutorial plots open with both worker stations working, the shop and
// the barracks built, and fifteen troops chopping round the player by the
// forest. Simulation cost per 1/60 s frame; the goal is at most 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "game/buildings/baracking.h"
#include "game/buildings/farmspawndetector.h"
#include "game/buildings/treespawndetector.h"
#include "game/combat/troopctrl.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/core/console.h"
#include "tests/game/game_run.h"

using namespace platform;
using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kTroops = 15;

void BM_WholeWorldAtItsBusiest(benchmark::State& state) {
    Console::setEchoToStderr(false);
    auto dir = std::filesystem::temp_directory_path() / "clanwood_bench_world";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        game::testing::GameRun seed(dir.string());
        auto& s = game::testing::GameRun::store();
        s.setInt("TUT_STATE", 8);
        for (int plot = 1; plot <= 3; ++plot) s.setFloat("REMAINING_COST_OF_LAND_" + std::to_string(plot), 0);
        s.setFloat("REMAINING_WOODCOST_OF_BUILDING_1", 0); // the shop
        s.setFloat("REMAINING_WOODCOST_OF_BUILDING_5", 0); // the barracks
        s.setInt("NUM_TROOPS", kTroops);
    }
    game::testing::GameRun run(dir.string());
    if (!run.load()) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    run.frames(2);
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    Baracking* barracks = Baracking::instance.get();
    ResourcePoint* tree = nullptr;
    for (ResourcePoint* p : run.world().findComponents<ResourcePoint>()) {
        p->totalresource = p->availableresource = 1e9f; // nobody runs out during the run
        if (!p->resourcetypeFood &&
            (!tree || length(p->transform().position()) < length(tree->transform().position())))
            tree = p;
    }
    if (!player || !barracks || !tree || !run.world().findComponent<TreeSpawnDetector>() ||
        !run.world().findComponent<FarmSpawnDetector>()) {
        state.SkipWithError("the world lacks the player, the barracks, a tree or a worker station");
        return;
    }
    const Vec3 by = tree->transform().position() + Vec3(0, 0, -2);
    player->transform().setPosition(Vec3(by.x, 0, by.z));
    run.frames(2);
    barracks->disributeresources(player->nearbyresources(player->resourcesearchradius));
    run.frames(60 * 5); // troops at their trees, workers at their places
    const float woodBefore = player->woodpool(), foodBefore = player->foodpool();
    std::int64_t frames = 0;
    for (auto _ : state) {
        run.world().runFrame(kFrame);
        ++frames;
    }
    int gathering = 0;
    for (auto& t : barracks->troops)
        if (t && t->resource) ++gathering;
    state.counters["troops"] = double(barracks->troops.size());
    state.counters["gathering"] = double(gathering);
    const double seconds = double(frames) * kFrame;
    state.counters["wood_per_s"] = double(player->woodpool() - woodBefore) / seconds;
    state.counters["food_per_s"] = double(player->foodpool() - foodBefore) / seconds;
    Console::setEchoToStderr(true);
}
BENCHMARK(BM_WholeWorldAtItsBusiest)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
