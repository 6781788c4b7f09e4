// Asset costs: instantiating a 20-object template with 30 components (goal
// at most 50 us each), and loading a 2 000-object scene (goal at most 100 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/instantiate.h"
#include "platform/assets/scene_loader.h"
#include "platform/assets/template_library.h"
#include "platform/core/component_registry.h"
#include "platform/core/console.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace {

using namespace platform;

// A plain value, not a component: it has no base to visit and is reached only through the upgrades
// list in Stats.
struct Upgrade {
    int level = 1;
    float cost = 10;
    void visitFields(FieldVisitor& v) {
        v("level", level);
        v("cost", cost);
    }
};

// The fields mix numbers, a string, a vector and a nested list, so a copy or a load has
// heap-owning members to fill as well as scalars. The strings passed to the visitor are the keys
// used in the JSON below.
class Stats : public Behaviour {
public:
    int health = 100;
    float speed = 3;
    std::string label = "unit";
    Vec3 offset{0, 1, 0};
    std::vector<Upgrade> upgrades;
    void visitFields(FieldVisitor& v) override {
        Behaviour::visitFields(v);
        v("health", health);
        v("speed", speed);
        v("label", label);
        v("offset", offset);
        v("upgrades", upgrades);
    }
};

// Holds one reference to an object and one to a component. The JSON gives both as the id of an
// object in the same tree.
class Link : public Behaviour {
public:
    Ref<Object> target;
    Ref<Stats> stats;
    void visitFields(FieldVisitor& v) override {
        Behaviour::visitFields(v);
        v("target", target);
        v("stats", stats);
    }
};

// The registered names must match the "type" strings in the JSON texts. Each benchmark calls this
// itself, so any of them can be run alone.
void registerComponents() {
    ComponentRegistry::add<Stats>("BenchStats");
    ComponentRegistry::add<Link>("BenchLink");
}

// 20 objects (a root and 19 children); 30 components: a Stats on each and a
// Link pointing inside the tree on ten of them.
std::string templateText() {
    std::string children;
    for (int i = 1; i < 20; ++i) {
        std::string comps =
            R"({"type": "BenchStats", "health": 50, "upgrades": [{"level": 2}, {"level": 3}]})";
        // Links part i to the next part and to its own Stats: i = 1 gives target c2 and stats c1,
        // i = 10 gives c11 and c10. Some targets therefore come later in the text than the link
        // naming them.
        if (i <= 10)
            comps += R"(, {"type": "BenchLink", "target": "c)" + std::to_string(i % 19 + 1) +
                     R"(", "stats": "c)" + std::to_string(i) + "\"}";
        children += std::string(i > 1 ? "," : "") + R"({"id": "c)" + std::to_string(i) +
                    R"(", "name": "Part)" + std::to_string(i) +
                    R"(", "position": [1, 0, 0], "components": [)" + comps + "]}";
    }
    return R"({"name": "Squad", "components": [{"type": "BenchStats"}], "children": [)" + children + "]}";
}

// Copies are removed in batches, outside the timing, so the pause costs little per copy.
constexpr std::size_t kBatch = 256;
// Call only inside the timed loop with the timer running, as it pauses and then resumes it.
// Emptying the vector keeps its capacity, so later batches fill it without reallocating.
void destroyAll(benchmark::State& state, World& world, std::vector<Object*>& made) {
    state.PauseTiming();
    for (Object* o : made) world.destroyImmediate(o);
    made.clear();
    state.ResumeTiming();
}

// Keeps the template on disk for the length of a benchmark. The path is fixed, so two of these
// must not be alive at once.
struct TemplateFolder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "clanwood_bench_templates";
    TemplateFolder() {
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a library is pointed at the folder.
        std::ofstream(dir / "Squad.json") << templateText();
    }
    ~TemplateFolder() { std::filesystem::remove_all(dir); }
};

void BM_InstantiateTemplateByName(benchmark::State& state) {
    registerComponents();
    TemplateFolder folder;
    TemplateLibrary templates;
    templates.addDirectory(folder.dir.string());
    Resources::setProvider(&templates);
    World world;
    std::vector<Object*> made;
    for (auto _ : state) {
        made.push_back(Resources::instantiate("Squad", {1, 2, 3}, identityRotation()));
        if (made.size() == kBatch) destroyAll(state, world, made);
    }
    // The last, partly filled batch goes here without destroyAll, because the timer can't be
    // paused or resumed once the loop has ended.
    for (Object* o : made) world.destroyImmediate(o);
    // The provider is a pointer to the local library, so it is cleared before that library goes
    // out of scope.
    Resources::setProvider(nullptr);
}
BENCHMARK(BM_InstantiateTemplateByName)->Unit(benchmark::kMicrosecond);

void BM_InstantiateLiveTree(benchmark::State& state) {
    registerComponents();
    TemplateFolder folder;
    TemplateLibrary templates;
    templates.addDirectory(folder.dir.string());
    World world;
    // Built once, outside the timing, and kept out of the made list, so clearing a batch never
    // destroys the tree being copied.
    Object* source = templates.build(world, "Squad", nullptr);
    std::vector<Object*> made;
    for (auto _ : state) {
        made.push_back(instantiate(*source, {1, 2, 3}, identityRotation()));
        if (made.size() == kBatch) destroyAll(state, world, made);
    }
    for (Object* o : made) world.destroyImmediate(o);
}
BENCHMARK(BM_InstantiateLiveTree)->Unit(benchmark::kMicrosecond);

// Each of the 1000 entries has one child, which makes the 2000 objects checked after each load.
// The links form a ring: o0 targets o1, and o999 wraps round to o0.
void BM_LoadScene2000Objects(benchmark::State& state) {
    registerComponents();
    std::string objects;
    for (int i = 0; i < 1000; ++i) {
        std::string n = std::to_string(i);
        objects +=
            std::string(i ? "," : "") + R"({"id": "o)" + n + R"(", "name": "Obj)" + n +
            R"(", "position": [1, 2, 3], "components": [{"type": "BenchStats", "health": 7}, {"type": "BenchLink", "target": "o)" +
            std::to_string((i + 1) % 1000) + R"("}], "children": [{"name": "Child", "scale": [2, 2, 2]}]})";
    }
    std::string text = R"({"objects": [)" + objects + "]}";
    Console::setEchoToStderr(false);
    for (auto _ : state) {
        // Each load gets an empty world, or the object count would grow from one iteration to the
        // next. Making that world is left out of the time.
        state.PauseTiming();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        bool ok = loadSceneText(*world, text, "bench.json", nullptr);
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        if (!ok || world->objectCount() != 2000) state.SkipWithError("the scene did not load");
        world.reset(); // tearing the scene down is not part of loading it
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);

} // namespace
