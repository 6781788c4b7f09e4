// Without libFuzzer: replays each seed file, then a fixed number of seeded
// mutations of them (cuts, byte changes, spliced pieces of JSON, scene,
// settings and input-script text), through the target.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Each fuzz source defines this same symbol, so one build of this main replays the one target it
// is linked with.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
// A linear congruential generator that relies on unsigned wrap-around. The shift keeps the upper
// 31 bits, because the low bits of such a generator repeat after short periods and the callers
// take small remainders.
std::uint64_t next(std::uint64_t& s) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return s >> 33;
}
void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> seeds;
    int runs = 3000;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("-runs=", 0) == 0) {
            // May stand anywhere among the seed files, and the last one wins; 0 replays the seeds
            // alone.
            runs = std::stoi(arg.substr(6));
            continue;
        }
        // Binary mode keeps the seed's bytes as they are on disk.
        std::ifstream in(arg, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read seed %s\n", arg.c_str());
            return 2;
        }
        std::ostringstream b;
        b << in.rdbuf();
        seeds.push_back(b.str());
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "usage: %s [-runs=N] seed-file...\n", argv[0]);
        return 2;
    }
    for (auto& s : seeds) run(s);
    const char* tokens[] = {"{",
                            "}",
                            "[",
                            "]",
                            ",",
                            ":",
                            "\"",
                            "null",
                            "\"template\"",
                            "\"id\"",
                            "\"children\"",
                            "\"components\"",
                            "1e999",
                            "-1",
                            "\"CycleA\"",
                            "\\u0000",
                            "1e400",
                            "\n",
                            "[[[[[[[[[[[[[[[[",
                            "\"time\"",
                            "\"fixedStep\"",
                            "\"services\"",
                            "\"frames\"",
                            "\"screen\"",
                            "\"drag\"",
                            "100000000"};
    // A fixed start state makes the same seeds in the same order give the same mutations, so a
    // crash comes back on the next run.
    std::uint64_t state = 1;
    for (int i = 0; i < runs; ++i) {
        std::string m = seeds[next(state) % seeds.size()];
        int edits = 1 + int(next(state) % 4);
        // A cut at 0 or an erase can empty the text, and the next position would then be a
        // remainder by zero.
        for (int e = 0; e < edits && !m.empty(); ++e) {
            std::size_t at = next(state) % m.size();
            switch (next(state) % 4) {
            case 0:
                m.resize(at);
                break;
            case 1:
                m[at] = char(next(state) & 0xFF);
                break;
            case 2:
                m.insert(at, tokens[next(state) % std::size(tokens)]);
                break;
            case 3:
                // Removes 1 to 16 bytes; erase stops at the end of the text when fewer are left.
                m.erase(at, 1 + next(state) % 16);
                break;
            }
        }
        run(m);
    }
    std::printf("replayed %zu seeds and %d mutations\n", seeds.size(), runs);
    return 0;
}
