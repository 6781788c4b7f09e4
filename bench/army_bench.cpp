// The game scene headless with an army: simulation cost per 1/60 s frame while
// the troops follow the player walking a circle, and while they gather from the
// trees round the player standing still. Run with 15 and with 150 troops to see
// how the cost grows with the army.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game/buildings/baracking.h"
#include "game/combat/troopctrl.h"
#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/core/console.h"
#include "platform/input/input_event.h"
#include "platform/input/input_system.h"
#include "platform/ui/screen.h"
#include "tests/game/game_run.h"

using namespace platform;
using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60;

// A fresh store, the game scene loaded and `count` troops bought round the player.
bool setUp(game::testing::GameRun& run, benchmark::State& state, int count) {
    if (!run.load()) {
        state.SkipWithError("the game scene did not load");
        return false;
    }
    run.frames(2);
    Baracking* barracks = Baracking::instance.get();
    if (!barracks || !PLayerMoveCtrl::instance) {
        state.SkipWithError("the game scene has no barracks or no player");
        return false;
    }
    for (int i = 0; i < count; ++i)
        if (!barracks->newTroopGen(false)) {
            state.SkipWithError("the barracks made no troop");
            return false;
        }
    return true;
}

std::string dataDir(const char* name, int count) {
    auto dir = std::filesystem::temp_directory_path() /
               ("clanwood_bench_army_" + std::string(name) + "_" + std::to_string(count));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A finger dragged west, south, east and north, a second each and lifted in
// between: the player walks a 6-unit square in the open ground south-west of the
// start, and the troops follow it round.
void BM_ArmyFollowing(benchmark::State& state) {
    Console::setEchoToStderr(false);
    const int count = int(state.range(0));
    game::testing::GameRun run(dataDir("following", count));
    if (!setUp(run, state, count)) return;
    auto& input = run.world().system<InputSystem>();
    const Vec2 centre(float(Screen::width()) / 2, float(Screen::height()) / 2);
    const float reach = float(Screen::width()) * 0.15f;
    const Vec2 legs[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    constexpr int kLegFrames = 60;
    std::int64_t frame = 0;
    auto step = [&] {
        const int at = int(frame % kLegFrames);
        const Vec2 to = centre + reach * legs[(frame / kLegFrames) % 4];
        if (at == 0) input.queue(InputEvent::pointer(InputEventType::PointerDown, centre));
        input.queue(InputEvent::pointer(
            at == kLegFrames - 1 ? InputEventType::PointerUp : InputEventType::PointerMove, to));
        run.world().runFrame(kFrame);
        ++frame;
    };
    for (int i = 0; i < 4 * kLegFrames; ++i) step(); // once round: every troop on its way
    for (auto _ : state) step();
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    float farthest = 0;
    for (auto& t : Baracking::instance->troops)
        if (t)
            farthest =
                std::max(farthest, distance(t->transform().position(), player->transform().position()));
    state.counters["troops"] = double(count);
    state.counters["farthest_troop"] = double(farthest);
    Console::setEchoToStderr(true);
}
BENCHMARK(BM_ArmyFollowing)->Arg(15)->Arg(150)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The player stands still by the nearest tree; every point within its search
// radius is made inexhaustible and dealt out to the troops, who chop on.
void BM_ArmyGathering(benchmark::State& state) {
    Console::setEchoToStderr(false);
    const int count = int(state.range(0));
    game::testing::GameRun run(dataDir("gathering", count));
    if (!run.load()) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    run.frames(2);
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    ResourcePoint* tree = nullptr;
    for (ResourcePoint* p : run.world().findComponents<ResourcePoint>()) {
        p->totalresource = p->availableresource = 1e9f;
        if (!p->resourcetypeFood &&
            (!tree || length(p->transform().position()) < length(tree->transform().position())))
            tree = p;
    }
    if (!tree || !player) {
        state.SkipWithError("the game scene has no tree or no player");
        return;
    }
    Vec3 by = tree->transform().position() + Vec3(0, 0, -2);
    player->transform().setPosition(Vec3(by.x, 0, by.z));
    run.frames(2);
    Baracking* barracks = Baracking::instance.get();
    for (int i = 0; i < count; ++i) barracks->newTroopGen(false);
    barracks->disributeresources(player->nearbyresources(player->resourcesearchradius));
    run.frames(180); // at the trees, swinging
    const float woodBefore = player->woodpool();
    std::int64_t frames = 0;
    for (auto _ : state) {
        run.world().runFrame(kFrame);
        ++frames;
    }
    int gathering = 0;
    for (auto& t : barracks->troops)
        if (t && t->resource) ++gathering;
    state.counters["troops"] = double(count);
    state.counters["gathering"] = double(gathering);
    state.counters["wood_per_s"] = double(player->woodpool() - woodBefore) / (double(frames) * kFrame);
    Console::setEchoToStderr(true);
}
BENCHMARK(BM_ArmyGathering)->Arg(15)->Arg(150)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
