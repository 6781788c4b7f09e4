// Large armies in the game scene headless, at 150 and at 1 000 troops, so the
// growth reads as a ratio from one run:
//   BM_CrowdRestart      a restart with the army stored and the barracks built:
//                        the frame afterwards, the troops standing round the
//                        player (goal: 1 000 at most 8x 150), and counters for
//                        the frame they appeared in (goal: at most 16 ms) and
//                        the heap the army holds (goal: at most 60 KB a troop
//                        more from 150 to 1 000);
//   BM_CrowdSentIntoBattle  the frame in which sendinbattle puts the whole
//                        army down round the player (goal: at most 16 ms);
//   BM_CrowdBattle       1 000 troops led into a clan of 100 units: the cost of
//                        a frame over the battle (goal: at most 4 ms).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "game/buildings/baracking.h"
#include "game/buildings/combatpanelctrl.h"
#include "game/combat/enemycontroller.h"
#include "game/combat/enemymanager.h"
#include "game/combat/troopctrl.h"
#include "game/player/playermovectrl.h"
#include "platform/core/console.h"
#include "platform/core/resources.h"
#include "tests/game/game_run.h"

using namespace platform;
using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;

std::string dataDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("clanwood_bench_crowd_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Bytes the allocator has handed out and not taken back.
double heapBytes() {
    struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

// A data directory whose store holds `troops` troops and a built barracks.
std::string storedArmy(int troops) {
    const std::string dir = dataDir("army_" + std::to_string(troops));
    game::testing::GameRun seed(dir);
    seed.store().setFloat("REMAINING_WOODCOST_OF_BUILDING_5", 0);
    seed.store().setInt("NUM_TROOPS", troops);
    return dir;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_CrowdRestart(benchmark::State& state) {
    Console::setEchoToStderr(false);
    const int troops = int(state.range(0));
    const std::string dir = storedArmy(troops);
    const double heapBefore = heapBytes();
    game::testing::GameRun run(dir);
    if (!run.load()) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    run.world().runFrame(kFrame); // the stored army is made in this frame
    const double appearMs = millisecondsSince(start);
    if (!Baracking::instance || int(Baracking::instance->troops.size()) != troops) {
        state.SkipWithError("the stored army did not appear");
        return;
    }
    run.frames(180); // the army crowds round the player and settles
    const double heap = heapBytes() - heapBefore;
    for (auto _ : state) run.world().runFrame(kFrame);
    state.counters["troops"] = double(troops);
    state.counters["appear_frame_ms"] = appearMs;
    state.counters["heap_kb"] = heap / 1024;
    Console::setEchoToStderr(true);
}
BENCHMARK(BM_CrowdRestart)->Arg(150)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_CrowdSentIntoBattle(benchmark::State& state) {
    Console::setEchoToStderr(false);
    const int troops = int(state.range(0));
    game::testing::GameRun run(storedArmy(troops));
    if (!run.load()) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    run.frames(120);
    Baracking* barracks = Baracking::instance.get();
    if (!barracks || int(barracks->troops.size()) != troops) {
        state.SkipWithError("the stored army did not appear");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        barracks->sendinbattle();
        run.world().runFrame(kFrame);
        state.SetIterationTime(millisecondsSince(start) / 1000);
        run.frames(30); // the army settles before it is sent again
    }
    state.counters["troops"] = double(troops);
    Console::setEchoToStderr(true);
}
BENCHMARK(BM_CrowdSentIntoBattle)
    ->Arg(150)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

constexpr int kUnits = 100;
const Vec3 kCamp{0, 0, -40}; // open ground south of the start

// A clan of 100 units in ten rows of ten at kCamp, no tower.
EnemyManager* makeClan(World& world, int index) {
    World::ConstructionScope scope(world);
    Object* o = world.createObject("BenchClan");
    o->transform().setPosition(kCamp);
    auto* clan = o->addComponent<EnemyManager>();
    clan->enemylandindex = index;
    clan->thisnumbershouldbequaltoinitialenemycount = kUnits;
    for (int i = 0; i < kUnits; ++i) {
        const Vec3 at = kCamp + Vec3(float(i % 10) * 1.5f - 6.75f, 0, float(i / 10) * 1.5f);
        Resources::instantiate("EnemyUnit", at, identityRotation(), &o->transform());
    }
    return clan;
}

void BM_CrowdBattle(benchmark::State& state) {
    Console::setEchoToStderr(false);
    const int troops = int(state.range(0));
    game::testing::GameRun run(dataDir("battle"));
    if (!run.load()) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    run.frames(2);
    Baracking* barracks = Baracking::instance.get();
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    if (!barracks || !player) {
        state.SkipWithError("the game scene has no barracks or no player");
        return;
    }
    std::int64_t frames = 0, battles = 0, unitsKilled = 0;
    int index = 100;
    for (auto _ : state) {
        // Set-up: a fresh clan, the army made round the player short of it, then the player at its back row.
        Ref<EnemyManager> clan = makeClan(run.world(), ++index);
        player->transform().setPosition(kCamp + Vec3(0, 0, -16));
        for (int i = 0; i < troops; ++i) barracks->newTroopGen(false);
        run.frames(1);
        player->transform().setPosition(kCamp + Vec3(0, 0, 16));
        int battleFrames = 0;
        const auto start = std::chrono::steady_clock::now();
        while (clan && !clan->vanquished && battleFrames < 60 * 20) {
            run.world().runFrame(kFrame);
            ++battleFrames;
        }
        state.SetIterationTime(millisecondsSince(start) / 1000 / std::max(1, battleFrames));
        frames += battleFrames;
        ++battles;
        unitsKilled += kUnits - int(clan ? clan->enemytroops.size() : 0);
        // Clear the field for the next battle.
        if (clan) run.world().destroy(&clan->object());
        for (auto& t : barracks->troops)
            if (t) run.world().destroy(&t->object());
        barracks->troops.clear();
        if (CombatPanelCTRL::instance) CombatPanelCTRL::instance->object().setActive(false);
        run.frames(1);
    }
    state.counters["troops"] = double(troops);
    state.counters["frames_per_battle"] = double(frames) / double(std::max<std::int64_t>(1, battles));
    state.counters["units_killed_per_battle"] =
        double(unitsKilled) / double(std::max<std::int64_t>(1, battles));
    Console::setEchoToStderr(true);
}
BENCHMARK(BM_CrowdBattle)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

} // namespace
