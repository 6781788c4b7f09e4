#pragma once
// The window mode: opens a portrait window (540x960 unless told otherwise,
// resizable, high-DPI aware), runs the world on the real clock, draws it and
// feeds mouse, touch and keys to the input system. F1 shows the debug
// overlay; Escape quits. No SDL or GL type appears here.
#include <functional>
#include <optional>
#include <string>

namespace platform {

class World;

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Clanwood";
    // Stop after this many frames (the run also stops when the window closes).
    std::optional<long> frames;
    // Write the last frame to this PNG. The window is hidden and the frames
    // are drawn offscreen; without `frames` the first frame is taken.
    std::string screenshot;
    // Above zero: step this frame time instead of the real clock (tests).
    float fixedFrameTime = 0;
    bool overlay = false;    // the debug overlay open from the start
    std::string inspect;     // object path the overlay's inspector shows first
    bool escapeQuits = true; // Escape ends the run (a desktop window's convention)
    // Called before each frame (a driver queueing input); returning false ends the run.
    std::function<bool()> beforeFrame;
};

// Empty when a window can open here; otherwise why not, for the line the app
// prints before it falls back to a headless run.
std::string displayUnavailableReason();
inline bool displayAvailable() {
    return displayUnavailableReason().empty();
}

struct WindowRunResult {
    bool ok = false;             // false: the window or GL failed (an error line says why)
    long frames = 0;             // frames run
    double meanFrameSeconds = 0; // wall time per frame, drawing included
    // In a browser the page drives the frames: runWindow returns once the
    // loop is started, and the world must then outlive the call.
    bool continuesInBrowser = false;
};

// Runs the world in a window until it is closed, quit is requested or the
// frame count is reached. Quitting writes nothing: what must persist has
// been written when it changed. In a browser it starts the page's frame loop
// on the canvas and returns (see continuesInBrowser).
WindowRunResult runWindow(World& world, const WindowOptions& options);

} // namespace platform
