// Opens the render fixture scene in a window: a quick look while working on
// the renderer. `render_preview [screenshot.png] [frames]`.
#include <cstdio>
#include <string>

#include "fixture_scene.h"
#include "platform/core/console.h"
#include "platform/render/debug_overlay.h"
#include "platform/render/shape.h"
#include "platform/render/window.h"

int main(int argc, char** argv) {
    platform::keepConsoleHistory();
    platform::World world;
    world.loadFirstScene([](platform::World& w) { fixture::buildRenderScene(w); return true; }, "fixture");
    platform::WindowOptions options;
    if (argc > 1) options.screenshot = argv[1];
    if (argc > 2) options.frames = std::stol(argv[2]);
    options.overlay = argc > 3;
    if (argc > 3) options.inspect = argv[3];
    platform::registerShapeComponents();
    platform::Console::info("preview: <color=#40ff40>scene loaded</color>, <color=#ff8000>warm</color> text");
    platform::Console::warning("preview: a warning line");
    auto result = platform::runWindow(world, options);
    std::printf("%ld frames, %.3f ms per frame (%.1f fps)\n", result.frames, result.meanFrameSeconds * 1000,
                result.meanFrameSeconds > 0 ? 1 / result.meanFrameSeconds : 0.0);
    return result.ok ? 0 : 1;
}
