#pragma once
// What the desktop window and the browser's canvas share: the interface
// fonts, and one frame of the world with the debug overlay, the ads and the
// interface drawn over it. The caller owns the GL context, ImGui's context
// and its platform back end; no SDL or browser type appears here.
#include "platform/core/math.h"

namespace platform {

class DebugOverlay;
class PointerRouter;
class Settings;
class World;
struct WindowOptions;

// Loads the overlay's and the interface's fonts named by the settings (or
// the defaults), warning about each one that is missing.
void loadWindowFonts(const Settings& settings);

// The drawable in pixels, and pixels per window point (above 1 on high-DPI screens).
struct WindowFrameSize {
    int pixelWidth = 1;
    int pixelHeight = 1;
    Vec2 pixelsPerPoint{1, 1};
};

// The part of a drawable the portrait game is drawn in. A window wider than
// a 3:4 tablet (a landscape or square desktop window) shows the game as a
// centred portrait column of that shape, with sky-coloured bars either side;
// narrower windows are used whole. Pixels, origin bottom-left.
struct GameViewport {
    int x = 0, y = 0;
    int width = 1, height = 1;
    bool letterboxed() const { return x > 0; }
    bool operator==(const GameViewport&) const = default;
};
inline constexpr float kWidestGameAspect = 3.0f / 4.0f;
GameViewport gameViewportIn(int pixelWidth, int pixelHeight);

// One frame, between ImGui's new frame and the buffer swap: the driver's
// hook, the world's frame (which draws into `drawTo`, 0 being the screen),
// the overlay's F1 switch, the overlay, the ads and ImGui's draw data.
// `delta` is the frame time the world steps, `real` the wall time since the
// last frame. False when the frame asks to quit (Escape or the hook).
bool runWindowFrame(World& world, const WindowOptions& options, DebugOverlay& overlay, PointerRouter& router,
                    float delta, float real, WindowFrameSize size, unsigned drawTo);

} // namespace platform
