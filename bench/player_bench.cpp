// The game scene headless with the player standing in a tree and chopping:
// simulation cost per 1/60 s frame, and the store accesses it makes per
// second of game time.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/player/playermovectrl.h"
#include "game/player/resourcepoint.h"
#include "platform/core/console.h"
#include "tests/game/game_run.h"

using namespace platform;
using namespace game;

namespace {

void BM_GameSceneChopping(benchmark::State& state) {
    Console::setEchoToStderr(false);
    auto dir = std::filesystem::temp_directory_path() / "clanwood_bench_player";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    game::testing::GameRun run(dir.string());
    if (!run.load()) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    run.frames(2);
    PLayerMoveCtrl* player = PLayerMoveCtrl::instance.get();
    // The nearest tree, made inexhaustible so every swing pays.
    ResourcePoint* tree = nullptr;
    for (ResourcePoint* p : run.world().findComponents<ResourcePoint>())
        if (!p->resourcetypeFood &&
            (!tree || length(p->transform().position()) < length(tree->transform().position())))
            tree = p;
    tree->totalresource = tree->availableresource = 1e9f;
    player->transform().setPosition(tree->transform().position());
    run.frames(120); // in the volume, the chop loop running

    const KeyValueStore& store = game::testing::GameRun::store();
    std::uint64_t reads = store.readCount(), writes = store.writeCount();
    float woodBefore = player->woodpool();
    std::int64_t frames = 0;
    for (auto _ : state) {
        run.world().runFrame(1.0f / 60);
        ++frames;
    }
    double seconds = double(frames) / 60;
    state.counters["store_reads_per_s"] = double(store.readCount() - reads) / seconds;
    state.counters["store_writes_per_s"] = double(store.writeCount() - writes) / seconds;
    state.counters["wood_per_s"] = double(player->woodpool() - woodBefore) / seconds;
    Console::setEchoToStderr(true);
}
BENCHMARK(BM_GameSceneChopping)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
