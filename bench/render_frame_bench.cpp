// Window frame time of the game scene, with the content the scene ships (1x)
// and with nine more copies of its trees, food sources and sites placed out
// of view (10x): the frame should cost what is on screen, not what is in the
// world; and with 150 and 1 000 troops standing round the player (the frame
// with 1 000 should cost at most twice the frame with 150). Runs in a visible window (under Xvfb here) with
// vsync off and a fixed game step, and prints the mean frame time (the best of a few runs, since other
// programs on the machine slow some runs down), the processor time a frame took over all threads (a software
// GL draws on several), and the world pass's draw calls, shapes drawn and shapes culled per frame.
//   bench_render_frame [frames] [runs]  (scripts/frame-time.sh runs it under Xvfb)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/core/console.h"
#include "platform/core/resources.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "tests/game/game_run.h"

using namespace platform;

namespace {

// The template a scene object was placed from, by its name ("PineTree12" -> "PineTree").
std::string templateOf(const std::string& name) {
    if (name == "Shop") return "ShopSite";
    if (name == "Sawmill") return "SawmillSite";
    if (name == "UpgradeCentre") return "UpgradeCentreSite";
    std::string base = name;
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) base.pop_back();
    for (const char* t : {"PineTree", "RoundTree", "BerryBush", "Sheep"})
        if (base == t) return base;
    return {};
}

struct Figures {
    double frameMs = 0, cpuMs = 0;
    int drawCalls = 0, shapesDrawn = 0, shapesCulled = 0;
    std::size_t objects = 0;
};

// `troops` stored with the barracks built: the army stands round the player in view.
bool measure(int copies, int troops, long frames, Figures& out) {
    auto dir = std::filesystem::temp_directory_path() / "clanwood_bench_render";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    game::testing::GameRun run(dir.string());
    if (troops > 0) {
        run.store().setFloat("REMAINING_WOODCOST_OF_BUILDING_5", 0);
        run.store().setInt("NUM_TROOPS", troops);
    }
    if (!run.load()) return false;
    World& world = run.world();
    std::vector<std::pair<std::string, Object*>> originals;
    for (Object* r : world.roots())
        if (std::string t = templateOf(r->name()); !t.empty()) originals.push_back({t, r});
    for (int k = 1; k < copies; ++k) {
        float angle = 2 * 3.14159265f * float(k) / float(copies - 1);
        Vec3 shift(std::cos(angle) * 110, 0, std::sin(angle) * 110);
        for (auto& [name, o] : originals)
            Resources::instantiate(name, o->transform().position() + shift, o->transform().rotation());
    }
    WindowOptions options;
    options.frames = frames;
    options.fixedFrameTime = 1.0f / 60;
    timespec cpuStart{}, cpuEnd{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuStart);
    WindowRunResult result = runWindow(world, options);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuEnd);
    if (!result.ok || result.frames <= 0) return false;
    double cpuSeconds =
        double(cpuEnd.tv_sec - cpuStart.tv_sec) + 1e-9 * double(cpuEnd.tv_nsec - cpuStart.tv_nsec);
    const Renderer& r = world.system<Renderer>();
    out = {result.meanFrameSeconds * 1000,
           cpuSeconds * 1000 / double(result.frames),
           r.drawCalls(),
           r.shapesDrawn(),
           r.shapesCulled(),
           world.objectCount()};
    return true;
}

} // namespace

int main(int argc, char** argv) {
    long frames = argc > 1 ? std::atol(argv[1]) : 600;
    if (frames <= 0) frames = 600;
    if (!displayAvailable()) {
        std::fprintf(stderr, "bench_render_frame: %s\n", displayUnavailableReason().c_str());
        return 1;
    }
    Console::setEchoToStderr(false);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::printf("%-8s %8s %10s %8s %8s %10s %12s %13s\n", "content", "objects", "frame ms", "fps", "cpu ms",
                "draw calls", "shapes drawn", "shapes culled");
    struct Content {
        int copies, troops;
        std::string name;
    };
    const Content contents[] = {{1, 0, "1x"}, {10, 0, "10x"}, {1, 150, "150 tr"}, {1, 1000, "1000 tr"}};
    for (const Content& c : contents) {
        Figures best;
        for (int run = 0; run < runs; ++run) {
            Figures f;
            if (!measure(c.copies, c.troops, frames, f)) {
                std::fprintf(stderr, "bench_render_frame: the %s run failed\n", c.name.c_str());
                return 1;
            }
            if (run == 0 || f.frameMs < best.frameMs) best = f;
        }
        std::printf("%-8s %8zu %10.2f %8.1f %8.2f %10d %12d %13d\n", c.name.c_str(), best.objects,
                    best.frameMs, 1000 / best.frameMs, best.cpuMs, best.drawCalls, best.shapesDrawn,
                    best.shapesCulled);
    }
    return 0;
}
