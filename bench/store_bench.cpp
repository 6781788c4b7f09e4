// The store's costs: a read is a lookup in memory (goal 100 ns or less); a
// write is committed to the WAL file before it returns (goal 40 us or less).
#include "platform/core/console.h"
#include "platform/store/store.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace platform;

namespace {

// A store file in a fresh directory, removed afterwards.
struct BenchStore {
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "clanwood-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? pattern : std::string();
        if (store.open(dir + "/store.db") != StoreOpenResult::Opened) std::abort();
        // A store of the game's size: a few hundred keys.
        for (int i = 0; i < 300; ++i) store.setInt("REMAINING_COST_OF_LAND_" + std::to_string(i), i);
    }
    ~BenchStore() {
        store.close();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    KeyValueStore store;
};

void StoreReadInt(benchmark::State& state) {
    BenchStore bench;
    const std::string key = "REMAINING_COST_OF_LAND_123";
    for (auto _ : state) benchmark::DoNotOptimize(bench.store.getInt(key, -1));
}
BENCHMARK(StoreReadInt);

void StoreReadString(benchmark::State& state) {
    BenchStore bench;
    bench.store.setString("AB_KEY_variant", "group-b");
    for (auto _ : state) benchmark::DoNotOptimize(bench.store.getString("AB_KEY_variant"));
}
BENCHMARK(StoreReadString);

void StoreWriteInt(benchmark::State& state) {
    BenchStore bench;
    std::int32_t value = 0;
    for (auto _ : state) bench.store.setInt("REMAINING_COST_OF_LAND_7", ++value);
    if (!bench.store.persistent()) state.SkipWithError("the store fell back to memory");
}
BENCHMARK(StoreWriteInt);

void StoreWriteFloat(benchmark::State& state) {
    BenchStore bench;
    float value = 0;
    for (auto _ : state) bench.store.setFloat("WOOD", value += 0.5f);
    if (!bench.store.persistent()) state.SkipWithError("the store fell back to memory");
}
BENCHMARK(StoreWriteFloat);

void StoreWriteNewKeys(benchmark::State& state) {
    BenchStore bench;
    int n = 0;
    for (auto _ : state) bench.store.setString("KEY_" + std::to_string(n++), "value");
    if (!bench.store.persistent()) state.SkipWithError("the store fell back to memory");
}
BENCHMARK(StoreWriteNewKeys);

// A game action's writes (the victory reset: 26) as one batch, one commit,
// against 26 commits one by one (goal: the batch 4x cheaper or better; about
// 4.5x here).
void StoreVictoryResetAsOneBatch(benchmark::State& state) {
    BenchStore bench;
    int round = 0;
    for (auto _ : state) {
        StoreBatch batch(bench.store, "victory reset");
        for (int i = 0; i < 26; ++i) bench.store.setInt("REMAINING_COST_OF_LAND_" + std::to_string(i), round);
        ++round;
    }
}
BENCHMARK(StoreVictoryResetAsOneBatch);

void StoreVictoryResetWriteByWrite(benchmark::State& state) {
    BenchStore bench;
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < 26; ++i) bench.store.setInt("REMAINING_COST_OF_LAND_" + std::to_string(i), round);
        ++round;
    }
}
BENCHMARK(StoreVictoryResetWriteByWrite);

} // namespace
