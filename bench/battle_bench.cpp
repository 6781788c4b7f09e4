// A battle in the game scene headless: 15 troops led into a clan of 10 units
// and a tower, from the first contact until one side is gone. The time is the
// simulation cost per 1/60 s frame over the whole battle (goal: at most 1 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "game/buildings/baracking.h"
#include "game/buildings/combatpanelctrl.h"
#include "game/combat/enemycontroller.h"
#include "game/combat/enemymanager.h"
#include "game/combat/enemytower.h"
#include "game/combat/troopctrl.h"
#include "game/player/playermovectrl.h"
#include "platform/core/console.h"
#include "platform/core/resources.h"
#include "tests/game/game_run.h"

using namespace platform;
using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kTroops = 15;
constexpr int kUnits = 10;
constexpr int kBattleFrameLimit = 60 * 20;
const Vec3 kCamp{0, 0, -40}; // open ground south of the start

std::string dataDir() {
    auto dir = std::filesystem::temp_directory_path() / "clanwood_bench_battle";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A clan of ten units in two rows and a tower of 5 behind them, at kCamp.
EnemyManager* makeClan(World& world, int index) {
    World::ConstructionScope scope(world);
    Object* o = world.createObject("BenchClan");
    o->transform().setPosition(kCamp);
    auto* clan = o->addComponent<EnemyManager>();
    clan->enemylandindex = index;
    clan->thisnumbershouldbequaltoinitialenemycount = kUnits;
    for (int i = 0; i < kUnits; ++i) {
        const Vec3 at = kCamp + Vec3(float(i % 5) * 2 - 4, 0, i < 5 ? 0 : 2.5f);
        Resources::instantiate("EnemyUnit", at, identityRotation(), &o->transform());
    }
    Resources::instantiate("EnemyTower", kCamp + Vec3(0, 0, 6), identityRotation(), &o->transform());
    return clan;
}

bool battleOver(const Ref<EnemyManager>& clan, Baracking& barracks) {
    int troops = 0;
    for (auto& t : barracks.troops)
        if (t && !t->dead) ++troops;
    return !clan || clan->vanquished || troops <= 1; // the reserve troop stays out of it
}

void BM_Battle(benchmark::State& state) {
    Console::setEchoToStderr(false);
    game::testing::GameRun run(dataDir());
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
    // One troop parked at the start, so a lost battle is no lost attempt.
    troopCtrl* reserve = barracks->newTroopGen(false);
    if (!reserve) {
        state.SkipWithError("the barracks made no troop");
        return;
    }
    reserve->player = nullptr;
    std::int64_t frames = 0, battles = 0, unitsKilled = 0;
    int index = 100;
    for (auto _ : state) {
        // Set-up: a fresh clan, the player walked to it with 15 new troops.
        Ref<EnemyManager> clan = makeClan(run.world(), ++index);
        player->transform().setPosition(kCamp + Vec3(0, 0, -8));
        for (int i = 0; i < kTroops; ++i) barracks->newTroopGen(false);
        run.frames(1);
        player->transform().setPosition(kCamp + Vec3(0, 0, 6)); // at the tower: the troops run through
        int battleFrames = 0;
        const auto start = std::chrono::steady_clock::now();
        while (!battleOver(clan, *barracks) && battleFrames < kBattleFrameLimit) {
            run.world().runFrame(kFrame);
            ++battleFrames;
        }
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count() /
                               std::max(1, battleFrames));
        frames += battleFrames;
        ++battles;
        unitsKilled += kUnits - int(clan ? clan->enemytroops.size() : 0);
        // Clear the field for the next battle.
        if (clan) run.world().destroy(&clan->object());
        for (auto& t : barracks->troops)
            if (t && t.get() != reserve) run.world().destroy(&t->object());
        std::erase_if(barracks->troops, [&](const Ref<troopCtrl>& t) { return t.get() != reserve; });
        if (CombatPanelCTRL::instance) CombatPanelCTRL::instance->object().setActive(false);
        run.frames(1);
    }
    state.counters["frames_per_battle"] = double(frames) / double(std::max<std::int64_t>(1, battles));
    state.counters["units_killed_per_battle"] =
        double(unitsKilled) / double(std::max<std::int64_t>(1, battles));
    Console::setEchoToStderr(true);
}
BENCHMARK(BM_Battle)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

} // namespace
