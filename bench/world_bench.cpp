// The whole world at its busiest in a bot's game: the tutorial finished, the
// three tutorial plots open with both worker stations working, the shop and
// the barracks built, and fifteen troops chopping round the player by the
// forest; the second benchmark adds a battle of fifteen more troops against a
// clan of ten units and a tower beside them. Simulation cost per 1/60 s frame;
// the goal is at most 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/buildings/baracking.h"
#include "game/buildings/combatpanelctrl.h"
#include "game/buildings/farmspawndetector.h"
#include "game/buildings/treespawndetector.h"
#include "game/combat/enemymanager.h"
#include "game/combat/troopctrl.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/core/console.h"
#include "platform/core/resources.h"
#include "tests/game/game_run.h"

using namespace platform;
using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kTroops = 15;

// The busy world: troops at their trees, workers at their places. Null (with
// the benchmark skipped) when the scene lacks a part.
std::unique_ptr<game::testing::GameRun> busyWorld(benchmark::State& state, const char* name) {
    auto dir = std::filesystem::temp_directory_path() / name;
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
    auto runp = std::make_unique<game::testing::GameRun>(dir.string());
    game::testing::GameRun& run = *runp;
    if (!run.load()) {
        state.SkipWithError("the game scene did not load");
        return nullptr;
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
        return nullptr;
    }
    const Vec3 by = tree->transform().position() + Vec3(0, 0, -2);
    player->transform().setPosition(Vec3(by.x, 0, by.z));
    run.frames(2);
    barracks->disributeresources(player->nearbyresources(player->resourcesearchradius));
    run.frames(60 * 5); // troops at their trees, workers at their places
    return runp;
}

void BM_WholeWorldAtItsBusiest(benchmark::State& state) {
    Console::setEchoToStderr(false);
    auto runp = busyWorld(state, "clanwood_bench_world");
    if (!runp) return;
    game::testing::GameRun& run = *runp;
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    Baracking* barracks = Baracking::instance.get();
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

// A clan of ten units in two rows and a tower behind them, at `camp`.
Ref<EnemyManager> makeClan(World& world, Vec3 camp, int index) {
    World::ConstructionScope scope(world);
    Object* o = world.createObject("BenchClan");
    o->transform().setPosition(camp);
    auto* clan = o->addComponent<EnemyManager>();
    clan->enemylandindex = index;
    clan->thisnumbershouldbequaltoinitialenemycount = 10;
    for (int i = 0; i < 10; ++i)
        Resources::instantiate("EnemyUnit", camp + Vec3(float(i % 5) * 2 - 4, 0, i < 5 ? 0 : 2.5f),
                               identityRotation(), &o->transform());
    Resources::instantiate("EnemyTower", camp + Vec3(0, 0, 6), identityRotation(), &o->transform());
    return clan;
}

void BM_WholeWorldWithABattle(benchmark::State& state) {
    Console::setEchoToStderr(false);
    auto runp = busyWorld(state, "clanwood_bench_world_battle");
    if (!runp) return;
    game::testing::GameRun& run = *runp;
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    Baracking* barracks = Baracking::instance.get();
    const Vec3 home = player->transform().position();
    const Vec3 camp = home + Vec3(0, 0, -30);
    std::int64_t frames = 0, battles = 0, unitsKilled = 0, troopsLost = 0;
    int index = 100;
    for (auto _ : state) {
        // Fifteen fresh troops follow the player to a fresh clan; the gathering troops stay at work.
        Ref<EnemyManager> clan = makeClan(run.world(), camp, ++index);
        std::vector<Ref<troopCtrl>> fighters;
        for (int i = 0; i < 15; ++i)
            if (troopCtrl* t = barracks->newTroopGen(false)) fighters.emplace_back(t);
        player->transform().setPosition(camp + Vec3(0, 0, 6)); // at the tower: the troops run through
        int battleFrames = 0;
        const auto start = std::chrono::steady_clock::now();
        auto fighting = [&] {
            return std::count_if(fighters.begin(), fighters.end(),
                                 [](const Ref<troopCtrl>& t) { return t && !t->dead; });
        };
        while (clan && !clan->vanquished && fighting() > 0 && battleFrames < 60 * 20) {
            run.world().runFrame(kFrame);
            ++battleFrames;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count() /
                               std::max(1, battleFrames));
        frames += battleFrames;
        ++battles;
        unitsKilled += 10 - int(clan ? clan->enemytroops.size() : 0);
        troopsLost += int(fighters.size()) - int(fighting());
        if (clan) run.world().destroy(&clan->object());
        for (auto& t : fighters)
            if (t) run.world().destroy(&t->object());
        std::erase_if(barracks->troops, [&](const Ref<troopCtrl>& t) {
            return !t || std::find(fighters.begin(), fighters.end(), t) != fighters.end();
        });
        if (CombatPanelCTRL::instance) CombatPanelCTRL::instance->object().setActive(false);
        player->transform().setPosition(home);
        run.frames(1);
    }
    int gathering = 0;
    for (auto& t : barracks->troops)
        if (t && t->resource) ++gathering;
    state.counters["gathering"] = double(gathering);
    const double n = double(std::max<std::int64_t>(1, battles));
    state.counters["frames_per_battle"] = double(frames) / n;
    state.counters["units_killed_per_battle"] = double(unitsKilled) / n;
    state.counters["troops_lost_per_battle"] = double(troopsLost) / n;
    Console::setEchoToStderr(true);
}
BENCHMARK(BM_WholeWorldWithABattle)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

} // namespace
