// Opens a scene file (the render fixture unless one is named) in a window: a
// quick look while working on the renderer.
//   render_preview [--scene FILE] [--screenshot FILE] [--frames N] [--dt SECONDS] [--overlay OBJECT]
#include <cstdio>
#include <string>

#include "platform/animation/register_animation.h"
#include "platform/assets/scene_loader.h"
#include "platform/core/console.h"
#include "platform/core/world.h"
#include "platform/render/debug_overlay.h"
#include "platform/render/shape.h"
#include "platform/render/window.h"
#include "platform/ui/register_ui.h"
#include "woodcutter_controller.h"

// Returns 0 when the window run succeeds, 1 when it reports failure, 2 for an unknown flag and 3
// when the scene does not load.
int main(int argc, char** argv) {
    platform::keepConsoleHistory();
    // Component types are registered before the scene is loaded, because the scene file refers to
    // them by type name.
    platform::registerShapeComponents();
    platform::registerUiComponents();
    platform::registerAnimationComponents();
    fixture::addWoodcutterController();
    std::string scene = CLANWOOD_FIXTURE_DIR "/render_scene.json";
    platform::WindowOptions options;
    // Arguments are read as flag and value pairs, so i steps by two. The bound needs a value after
    // the flag: a last argument with no partner is not read.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--scene")
            scene = value;
        else if (flag == "--screenshot")
            options.screenshot = value;
        else if (flag == "--frames")
            options.frames = std::stol(value);
        else if (flag == "--dt")
            options.fixedFrameTime = std::stof(value);
        else if (flag == "--overlay")
            options.overlay = true, options.inspect = value;
        else {
            std::fprintf(stderr, "render_preview: unknown flag %s\n", flag.c_str());
            return 2;
        }
    }
    platform::World world;
    if (!world.loadFirstScene(platform::sceneSourceFromFile(scene, nullptr), "preview")) return 3;
    // Mixes two coloured spans with plain text, which gives the console's colour markup something
    // to show.
    platform::Console::info("preview: <color=#40ff40>scene loaded</color>, <color=#ff8000>warm</color> text");
    auto result = platform::runWindow(world, options);
    // A mean of 0.02 seconds prints as 20.000 ms and 50.0 fps; a mean of zero prints 0.0 fps
    // instead of dividing by it. The line is printed for a failed run too.
    std::printf("%ld frames, %.3f ms per frame (%.1f fps)\n", result.frames, result.meanFrameSeconds * 1000,
                result.meanFrameSeconds > 0 ? 1 / result.meanFrameSeconds : 0.0);
    return result.ok ? 0 : 1;
}
