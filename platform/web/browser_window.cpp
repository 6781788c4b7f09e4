// The window mode in a browser: the page's canvas with a WebGL2 context,
// touch, mouse and keys through emscripten's html5 interface, and the frame
// loop on the browser's animation frame. runWindow hands the loop to the
// browser and returns at once; the world must outlive the call.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <backends/imgui_impl_opengl3.h>
#include <cmath>
#include <imgui.h>
#include <string>

#include "platform/core/application.h"
#include "platform/core/console.h"
#include "platform/core/haptics.h"
#include "platform/core/process_context.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/debug_overlay.h"
#include "platform/render/gl.h"
#include "platform/render/pointer_router.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/render/window_frame.h"
#include "platform/store/store.h"
#include "platform/ui/screen.h"
#include "platform/web/browser_storage.h"

namespace platform {

namespace {

constexpr const char* kCanvas = "#canvas";
// ImGui's key slots for the keys its widgets read (the ad overlay's Escape among them).
constexpr int kImGuiEscape = 27, kImGuiEnter = 13, kImGuiBackspace = 8, kImGuiTab = 9;

// A CSS pixel is this many drawable pixels; the canvas keeps its backing size in step.
struct CanvasSize {
    double cssWidth = 1, cssHeight = 1;
    int pixelWidth = 1, pixelHeight = 1;
};

struct BrowserWindow {
    BrowserWindow(World& w, const WindowOptions& o) : world(w), options(o), router(w) {}

    World& world;
    WindowOptions options;
    DebugOverlay overlay;
    PointerRouter router;
    CanvasSize canvas;
    double last = 0; // ms of the last frame
    long frames = 0; // frames run
    bool paused = false;
    bool contextLost = false; // the browser took the GL context away (phones do, in the background)
    long primaryTouch = -1;   // the first finger down, which also drives ImGui's mouse
    long frameLimit = -1;
};

// The page's one window, once its frame loop runs (a slot of the process context).
struct RunningWindow {
    BrowserWindow* window = nullptr;
};
BrowserWindow*& running() {
    return ProcessContext::current().slot<RunningWindow>().window;
}

// The page's app shell (index.html) measures the CSS safe-area insets and
// whether the screen can be turned (a touch screen), and vibrates.
// clang-format off
EM_JS(int, readPageScreen, (int* insets), {
    const app = Module.clanwoodApp;
    const s = app ? app.screen() : {insets: [0, 0, 0, 0], turnable: false};
    for (let i = 0; i < 4; ++i) HEAP32[(insets >> 2) + i] = Math.round(s.insets[i]);
    return s.turnable ? 1 : 0;
});
EM_JS(int, pageCanVibrate, (), {
    return Module.clanwoodApp && Module.clanwoodApp.canVibrate() ? 1 : 0;
});
EM_JS(void, vibratePage, (int kind), {
    if (Module.clanwoodApp) Module.clanwoodApp.vibrate(["hit", "purchase", "milestone"][kind]);
});
// clang-format on

// Safe-area insets come in CSS pixels (left, top, right, bottom); the screen counts drawable pixels.
void applyPageScreen(const CanvasSize& canvas) {
    int insets[4] = {0, 0, 0, 0};
    Screen::setTurnable(readPageScreen(insets) != 0);
    const double sx = double(canvas.pixelWidth) / canvas.cssWidth;
    const double sy = double(canvas.pixelHeight) / canvas.cssHeight;
    Screen::setSafeInsets({int(std::lround(insets[0] * sx)), int(std::lround(insets[1] * sy)),
                           int(std::lround(insets[2] * sx)), int(std::lround(insets[3] * sy))});
}

// The page vibrates on a hit, a purchase and a milestone unless the player
// turned vibration off (VIBRATION_ON 0).
void installHaptics(World& world) {
    if (!pageCanVibrate()) return;
    world.system<Haptics>().setDevice([](HapticKind kind) {
        if (KeyValueStore::current().getInt("VIBRATION_ON", 1) == 0) return;
        vibratePage(int(kind));
    });
}

// Page pixels from the top-left to screen pixels from the bottom-left.
Vec2 toScreen(const BrowserWindow& w, double cssX, double cssY) {
    const double sx = double(w.canvas.pixelWidth) / w.canvas.cssWidth;
    const double sy = double(w.canvas.pixelHeight) / w.canvas.cssHeight;
    return {float(cssX * sx), float(double(w.canvas.pixelHeight) - cssY * sy)};
}

bool overlayWantsMouse(const BrowserWindow& w) {
    return w.overlay.visible && ImGui::GetIO().WantCaptureMouse;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto& w = *static_cast<BrowserWindow*>(data);
    ImGuiIO& io = ImGui::GetIO();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const int finger = int(t.identifier & 0x7fffffff);
        const Vec2 p = toScreen(w, double(t.targetX), double(t.targetY));
        const bool primary =
            type == EMSCRIPTEN_EVENT_TOUCHSTART ? w.primaryTouch < 0 : t.identifier == w.primaryTouch;
        if (primary) {
            io.MousePos = ImVec2(float(t.targetX), float(t.targetY));
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) w.primaryTouch = t.identifier, io.MouseDown[0] = true;
            if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
                w.primaryTouch = -1, io.MouseDown[0] = false;
        }
        if (adOverlayTakesPointer()) continue; // a full-screen ad is up: the game waits beneath it
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (!overlayWantsMouse(w)) w.router.pointerDown(finger, p);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            w.router.pointerMove(finger, p);
        } else {
            w.router.pointerUp(finger, p);
        }
    }
    return EM_TRUE; // no scrolling, zooming or mouse events made from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto& w = *static_cast<BrowserWindow*>(data);
    ImGuiIO& io = ImGui::GetIO();
    const Vec2 p = toScreen(w, double(e->targetX), double(e->targetY));
    io.MousePos = ImVec2(float(e->targetX), float(e->targetY));
    if (type == EMSCRIPTEN_EVENT_MOUSELEAVE) {
        w.router.pointerLeft();
        return EM_FALSE;
    }
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        if (!adOverlayTakesPointer()) w.router.pointerMove(PointerRouter::kMouse, p);
        return EM_FALSE;
    }
    if (e->button != 0) return EM_FALSE;
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    const bool toOverlay = down && overlayWantsMouse(w);
    io.MouseDown[0] = down;
    if (adOverlayTakesPointer() || toOverlay) return EM_TRUE;
    if (down)
        w.router.pointerDown(PointerRouter::kMouse, p);
    else
        w.router.pointerUp(PointerRouter::kMouse, p);
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    auto& w = *static_cast<BrowserWindow*>(data);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const std::string name = windowKeyNameFromBrowserCode(e->code);
    ImGuiIO& io = ImGui::GetIO();
    for (auto [key, slot] : {std::pair{"Escape", kImGuiEscape}, std::pair{"Return", kImGuiEnter},
                             std::pair{"Backspace", kImGuiBackspace}, std::pair{"Tab", kImGuiTab}})
        if (name == key) io.KeysDown[slot] = down;
    if (e->repeat || adOverlayTakesKey(name)) return EM_FALSE;
    // F1 always reaches the input, which toggles the overlay.
    if (name != "F1" && w.overlay.visible && io.WantCaptureKeyboard) return EM_FALSE;
    w.router.key(name, down);
    // Space and the arrows would scroll the page; every other key keeps its browser meaning.
    return name == "Space" || name == "Up" || name == "Down" || name == "Left" || name == "Right";
}

// Hidden: the game pauses, as a phone app does in the background, and what it
// wrote goes to the browser's storage at once (the tab may be closed next).
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    auto& w = *static_cast<BrowserWindow*>(data);
    if (e->hidden && !w.paused) {
        w.paused = true;
        Application::notifyPause(true);
        flushBrowserStorageNow();
    } else if (!e->hidden && w.paused) {
        w.paused = false;
        Application::notifyPause(false);
        w.last = emscripten_get_now(); // the pause is not a long frame
    }
    return EM_FALSE;
}

// A lost context is waited out (the game waits, as when hidden); once the
// browser gives it back, every GPU object is made again.
EM_BOOL onContextLost(int, const void*, void* data) {
    static_cast<BrowserWindow*>(data)->contextLost = true;
    return EM_TRUE; // asks the browser to restore it
}

EM_BOOL onContextRestored(int, const void*, void* data) {
    auto& w = *static_cast<BrowserWindow*>(data);
    w.world.system<Renderer>().releaseGpu(); // made again at the next frame
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplOpenGL3_Init(kGlslVersion);
    w.contextLost = false;
    w.last = emscripten_get_now();
    Console::info("window: the WebGL context is back");
    return EM_TRUE;
}

// The canvas's backing store follows its CSS size and the device pixel ratio.
void fitCanvas(BrowserWindow& w) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double ratio = std::max(emscripten_get_device_pixel_ratio(), 0.25);
    cssW = std::max(cssW, 1.0), cssH = std::max(cssH, 1.0);
    const int pixelW = std::max(1, int(std::lround(cssW * ratio)));
    const int pixelH = std::max(1, int(std::lround(cssH * ratio)));
    if (pixelW != w.canvas.pixelWidth || pixelH != w.canvas.pixelHeight)
        emscripten_set_canvas_element_size(kCanvas, pixelW, pixelH);
    w.canvas = {cssW, cssH, pixelW, pixelH};
}

void stop(const char* why) {
    emscripten_cancel_main_loop();
    flushBrowserStorageNow();
    Console::info(std::string("window: ") + why);
    // clang-format off
    EM_ASM({ if (Module.onGameStopped) Module.onGameStopped(); });
    // clang-format on
}

void frame(void* data) {
    auto& w = *static_cast<BrowserWindow*>(data);
    if (Application::quitRequested()) return stop("the game quit");
    const double now = emscripten_get_now();
    if (w.paused || w.contextLost) {
        w.last = now;
        return;
    }
    fitCanvas(w);
    Screen::setSize(w.canvas.pixelWidth, w.canvas.pixelHeight);
    applyPageScreen(w.canvas);
    const Vec2 pixelsPerPoint(float(double(w.canvas.pixelWidth) / w.canvas.cssWidth),
                              float(double(w.canvas.pixelHeight) / w.canvas.cssHeight));

    const float real = float(std::clamp((now - w.last) / 1000.0, 1e-4, 1.0));
    w.last = now;
    const float delta = w.options.fixedFrameTime > 0 ? w.options.fixedFrameTime : real;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(w.canvas.cssWidth), float(w.canvas.cssHeight));
    io.DisplayFramebufferScale = ImVec2(pixelsPerPoint.x, pixelsPerPoint.y);
    io.DeltaTime = real;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    const bool goOn = runWindowFrame(w.world, w.options, w.overlay, w.router, delta, real,
                                     {w.canvas.pixelWidth, w.canvas.pixelHeight, pixelsPerPoint}, 0);
    ++w.frames;
    flushBrowserStorageIfWritten(); // what this frame wrote, in one flush
    if (!goOn) return stop("the run ended");
    if (w.frameLimit >= 0 && w.frames >= w.frameLimit) return stop("the frame count was reached");
}

} // namespace

std::string displayUnavailableReason() {
    return {}; // the page always has its canvas
}

WindowRunResult runWindow(World& world, const WindowOptions& options) {
    WindowRunResult result;
    if (!options.screenshot.empty()) {
        Console::error(
            "--screenshot: the browser takes screenshots of the page itself; the flag is desktop-only");
        return result;
    }
    if (running()) {
        Console::error("window: the page already runs the game");
        return result;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_TRUE;
    attributes.alpha = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        Console::error("window: this browser gives the page no WebGL2 context");
        return result;
    }
    emscripten_webgl_make_context_current(context);
    Screen::setDpi(float(96.0 * emscripten_get_device_pixel_ratio()));

    auto* w = new BrowserWindow(world, options); // lives as long as the page
    w->overlay.visible = options.overlay;
    if (!options.inspect.empty()) w->overlay.select(world.find(options.inspect));
    // Escape leaves the browser's full screen; it does not end a page.
    w->options.escapeQuits = false;
    if (options.frames) w->frameLimit = *options.frames;
    fitCanvas(*w);
    applyPageScreen(w->canvas);
    installHaptics(world);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the page writes nothing of its own
    io.LogFilename = nullptr;
    io.KeyMap[ImGuiKey_Escape] = kImGuiEscape;
    io.KeyMap[ImGuiKey_Enter] = kImGuiEnter;
    io.KeyMap[ImGuiKey_Backspace] = kImGuiBackspace;
    io.KeyMap[ImGuiKey_Tab] = kImGuiTab;
    ImGui::StyleColorsDark();
    loadWindowFonts(Settings::global());
    ImGui_ImplOpenGL3_Init(kGlslVersion);

    emscripten_set_touchstart_callback(kCanvas, w, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, w, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(kCanvas, w, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, w, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(kCanvas, w, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(kCanvas, w, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(kCanvas, w, EM_TRUE, onMouse);
    emscripten_set_mouseleave_callback(kCanvas, w, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, w, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, w, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(w, EM_TRUE, onVisibility);
    emscripten_set_webglcontextlost_callback(kCanvas, w, EM_TRUE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, w, EM_TRUE, onContextRestored);

    running() = w;
    w->last = emscripten_get_now();
    emscripten_set_main_loop_arg(frame, w, 0, EM_FALSE); // the browser's animation frame
    result.ok = true;
    result.continuesInBrowser = true;
    return result;
}

} // namespace platform
