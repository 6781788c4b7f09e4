// Reading a long input script: the file is read line by line into compact
// tables, so what a script holds stays well under twice the file's size
// (goal: held_per_file_byte 2 or less; a recorded session of pointer moves
// gives about 1.1), and reading takes about 1 us per line.
#include "platform/input/input_script.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace platform;

namespace {

// A script of `lines` pointer moves, as a recording of a long session has.
struct ScriptFile {
    explicit ScriptFile(int lines) {
        std::string pattern = (std::filesystem::temp_directory_path() / "clanwood-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? pattern : std::string();
        path = dir + "/script.jsonl";
        std::ofstream out(path);
        char line[128];
        for (int i = 0; i < lines; ++i) {
            std::snprintf(line, sizeof line,
                          "{\"frame\": %d, \"pointer\": \"move\", \"fx\": 0.%04d, \"fy\": 0.%04d}\n", i,
                          (i * 7919) % 10000, (i * 104729) % 10000);
            out << line;
        }
        out.close();
        bytes = double(std::filesystem::file_size(path));
    }
    ~ScriptFile() { std::filesystem::remove_all(dir); }
    std::string dir, path;
    double bytes = 0;
};

double heldBytes(const InputScript& s) {
    double held =
        double(s.lines.capacity() * sizeof(InputScriptLine) + s.events.capacity() * sizeof(ScriptedEvent) +
               s.drags.capacity() * sizeof(ScriptedDrag));
    for (const std::string& t : s.texts) held += double(sizeof t + t.capacity());
    return held;
}

void InputScriptLoad(benchmark::State& state) {
    const ScriptFile file(int(state.range(0)));
    double held = 0;
    for (auto _ : state) {
        InputScriptResult r = loadInputScript(file.path);
        if (!r.script) std::abort();
        held = heldBytes(*r.script);
        benchmark::DoNotOptimize(r);
    }
    state.counters["file_bytes"] = file.bytes;
    state.counters["held_per_file_byte"] = held / file.bytes;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(InputScriptLoad)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
