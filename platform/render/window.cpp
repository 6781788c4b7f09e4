/*
 * Opens an SDL window with a GL context and runs the game in it until a quit, a frame limit or a
 * failure ends the loop. Each pass measures the window, feeds its events to ImGui, the ad overlay
 * and the pointer router in that order, then draws one frame and paces the next. A letterboxed
 * game and a screenshot run go through offscreen framebuffers on their way to the window.
 * Everything made on the GPU has to be freed before the context is deleted, so the loop cleans up
 * before the window closes.
 */
#include "platform/render/window.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <cfloat>
#include <cstdlib>
#include <imgui.h>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/console.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/debug_overlay.h"
#include "platform/render/gl.h"
#include "platform/render/pointer_router.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/window_frame.h"
#include "platform/ui/screen.h"

namespace platform {

namespace {

// A screenshot run's frames are drawn here, shown in the (hidden) window and read back.
struct OffscreenTarget {
    // All zero until the first resize; a non-zero framebuffer marks that the three objects exist.
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;

    // Asked for on every frame that needs the target, so an unchanged size returns at once and the
    // GL objects are rebuilt only when the window changes.
    bool resize(int w, int h) {
        if (w == width && h == height && framebuffer) return true;
        release();
        width = w, height = h;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // The window's framebuffer is bound again, so later drawing does not land here by
        // accident.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ok;
    }
    // The rows come bottom first, the order writeScreenshotPng expects, with no padding between
    // them.
    std::vector<std::uint8_t> read() const {
        std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return pixels;
    }
    // Copies colour only, into the window's back buffer; it appears at the next swap.
    void showIn(int w, int h) const {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Clears `target` (0: the window) to the sky's colour and copies this
    // frame into the viewport between the bars.
    void placeIn(GLuint target, const GameViewport& view, int targetW, int targetH) const {
        const Vec3 sky = skyColour();
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, targetW, targetH);
        // A scissor left on by earlier drawing would limit both the clear and the copy, leaving
        // old pixels in the bars.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(sky.x, sky.y, sky.z, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        // The loop sizes this target to the viewport, so the copy is pixel for pixel.
        glBlitFramebuffer(0, 0, width, height, view.x, view.y, view.x + view.width, view.y + view.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void release() {
        // Clearing the ids makes a second release do nothing and makes resize build anew even at
        // the same size. The GL context must still be current.
        if (!framebuffer) return;
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        glDeleteFramebuffers(1, &framebuffer);
        framebuffer = color = depth = 0;
    }
};

// True when the event belongs to a full-screen ad on screen, not to the game.
bool adOverlayTakesEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return adOverlayTakesPointer();
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return adOverlayTakesKey(SDL_GetKeyName(e.key.keysym.sym));
    // Window and quit events stay with the game, so it can still be paused or closed under an ad.
    default:
        return false;
    }
}

// Window points to drawable pixels (they differ on high-DPI screens), and
// where the game's viewport lies in the drawable: pointer positions become
// game-screen pixels from its bottom-left corner.
struct PointerSpace {
    float scaleX = 1, scaleY = 1;
    int pixelWidth = 1, pixelHeight = 1;
    GameViewport viewport;

    // SDL counts y from the top, the game from the bottom. At scale 2 in an 800 by 600 drawable
    // with the viewport at x = 100, y = 0, the point (100, 50) becomes (100, 500).
    Vec2 fromWindowPoint(int x, int y) const {
        return {float(x) * scaleX - float(viewport.x),
                float(pixelHeight) - float(y) * scaleY - float(viewport.y)};
    }
    // Touch positions come as fractions of the window, from the top.
    Vec2 fromFraction(float x, float y) const {
        // Fractions need no high-DPI scale, only the drawable's size in pixels.
        return {x * float(pixelWidth) - float(viewport.x), (1 - y) * float(pixelHeight) - float(viewport.y)};
    }
};

// Focus lost: the game waits, as a phone app does in the background.
void handleWindowEvent(const SDL_WindowEvent& e, PointerRouter& router, bool& paused) {
    // The flag lets each loss or return of focus notify the application once, even if SDL repeats
    // the event.
    if (e.event == SDL_WINDOWEVENT_FOCUS_LOST && !paused) {
        paused = true;
        Application::notifyPause(true);
    }
    if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED && paused) {
        paused = false;
        Application::notifyPause(false);
    }
    if (e.event == SDL_WINDOWEVENT_LEAVE) router.pointerLeft();
}

// Feeds one SDL event to the router and the overlay's switch.
void handleEvent(const SDL_Event& e, PointerRouter& router, DebugOverlay& overlay, const PointerSpace& space,
                 bool& quit, bool& paused) {
    ImGuiIO& io = ImGui::GetIO();
    // ImGui's wish for the mouse counts only while the overlay is shown.
    const bool overlayWantsMouse = overlay.visible && io.WantCaptureMouse;
    switch (e.type) {
    case SDL_QUIT:
        quit = true;
        break;
    case SDL_WINDOWEVENT:
        handleWindowEvent(e.window, router, paused);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Mouse events that SDL derives from touches are dropped, or one tap would count twice;
        // buttons other than the left are ignored.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // Only presses are withheld. A release always goes on, so a drag begun in the game and let
        // go over the overlay does not stay held.
        if (e.type == SDL_MOUSEBUTTONDOWN && overlayWantsMouse) break;
        if (e.type == SDL_MOUSEBUTTONDOWN)
            router.pointerDown(PointerRouter::kMouse, space.fromWindowPoint(e.button.x, e.button.y));
        else
            router.pointerUp(PointerRouter::kMouse, space.fromWindowPoint(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        router.pointerMove(PointerRouter::kMouse, space.fromWindowPoint(e.motion.x, e.motion.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Vec2 p = space.fromFraction(e.tfinger.x, e.tfinger.y);
        // SDL's finger id has 64 bits; keeping the low 31 gives an int that is never negative.
        const int finger = int(e.tfinger.fingerId & 0x7fffffff);
        if (e.type == SDL_FINGERDOWN)
            router.pointerDown(finger, p);
        else if (e.type == SDL_FINGERMOTION)
            router.pointerMove(finger, p);
        else
            router.pointerUp(finger, p);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A key held down counts as one press.
        if (e.key.repeat) break;
        // F1 always reaches the input, which toggles the overlay (scripts can press it too).
        if (e.key.keysym.sym != SDLK_F1 && overlay.visible && io.WantCaptureKeyboard) break;
        router.key(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
    default:
        break;
    }
}

// The window, its GL context and how its frames are paced.
struct DesktopWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool offscreen = false; // a screenshot run: hidden, drawn offscreen
    bool vsync = false;
};

// Starts SDL's video, opens the window and makes its OpenGL 3.3 context
// current. False with an error line (and SDL shut down) when any step fails.
bool openDesktopWindow(const WindowOptions& options, const Clock& clock, DesktopWindow& out) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // touches arrive once, as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        Console::error(std::string("window: cannot start video: ") + SDL_GetError());
        return false;
    }
    // SDL reads these attributes when the window and context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    out.offscreen = !options.screenshot.empty();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (out.offscreen) flags |= SDL_WINDOW_HIDDEN;
    out.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, options.width), std::max(1, options.height), flags);
    if (!out.window) {
        Console::error(std::string("window: cannot open a window: ") + SDL_GetError());
        // Each failure undoes the steps before it, because the caller returns without closing
        // anything.
        SDL_Quit();
        return false;
    }
    out.context = SDL_GL_CreateContext(out.window);
    if (!out.context) {
        Console::error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(out.window);
        SDL_Quit();
        return false;
    }
    SDL_GL_MakeCurrent(out.window, out.context);
    float dpi = 0;
    // When the display reports no usable density, the screen keeps the value it had.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(out.window), &dpi, nullptr, nullptr) == 0 && dpi > 0)
        Screen::setDpi(dpi);
    // Vsync when the clock asks for it; otherwise the target frame rate paces the loop.
    out.vsync = clock.vSyncCount() > 0 && !out.offscreen && SDL_GL_SetSwapInterval(1) == 0;
    // A swap must not block when the frame rate is paced by a timer or the run is offscreen. If
    // the driver refuses vsync, the flag is false as well and the loop paces itself.
    if (!out.vsync) SDL_GL_SetSwapInterval(0);
    return true;
}

// Needs the window's GL context to be current. ImGui's own context comes first, since the
// settings, fonts and backends all work on it.
void startImGui(const DesktopWindow& w) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // quitting writes nothing
    ImGui::GetIO().LogFilename = nullptr;
    ImGui::StyleColorsDark();
    loadWindowFonts(Settings::global());
    ImGui_ImplSDL2_InitForOpenGL(w.window, w.context);
    ImGui_ImplOpenGL3_Init(kGlslVersion);
}

// Takes down in reverse order: the ImGui backends while both contexts exist, then ImGui, then the
// GL context and its window.
void closeDesktopWindow(const DesktopWindow& w) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(w.context);
    SDL_DestroyWindow(w.window);
    SDL_Quit();
}

// What the frame loop keeps from one frame to the next.
class FrameLoop {
public:
    // The options and the window are kept by reference and must outlive the loop.
    FrameLoop(World& world, const WindowOptions& options, const DesktopWindow& window)
        : world_(world), options_(options), window_(window), router_(world) {
        overlay_.visible = options.overlay;
        if (!options.inspect.empty()) overlay_.select(world.find(options.inspect));
        // A frame count in the options wins; without one a screenshot run draws 1 frame and a
        // visible window has no limit, marked by -1.
        frameLimit_ = options.frames ? *options.frames : (window.offscreen ? 1 : -1);
        frequency_ = SDL_GetPerformanceFrequency();
        // The first frame's time is measured from here.
        started_ = last_ = SDL_GetPerformanceCounter();
    }

    WindowRunResult run() {
        WindowRunResult result;
        result.ok = true;
        while (!quit_ && !Application::quitRequested() && (frameLimit_ < 0 || result.frames < frameLimit_)) {
            // Measured afresh each pass, before the events, so that pointer positions match the
            // window's present size.
            const PointerSpace space = measure();
            pollEvents(space);
            // A screenshot run goes on regardless, since a hidden window might wait for focus
            // without end.
            if (paused_ && !window_.offscreen) {
                // With no event given to fill, SDL leaves the one that ends the wait in the queue
                // for the next poll. The 100 ms limit lets the loop notice a quit requested
                // elsewhere.
                SDL_WaitEventTimeout(nullptr, 100);
                last_ = SDL_GetPerformanceCounter(); // the pause is not a long frame
                continue;
            }
            if (!drawFrame(space, result)) break;
        }
        // Runs however the loop ended, because it also frees the GPU objects.
        finish(result);
        return result;
    }

private:
    // The drawable's size this frame, and the game's part of it.
    PointerSpace measure() const {
        int windowW = 0, windowH = 0, pixelW = 0, pixelH = 0;
        SDL_GetWindowSize(window_.window, &windowW, &windowH);
        SDL_GL_GetDrawableSize(window_.window, &pixelW, &pixelH);
        // A size of 0, as a minimised window may report, would give empty framebuffers and a
        // division by zero below.
        pixelW = std::max(pixelW, 1), pixelH = std::max(pixelH, 1);
        // A window 800 points wide with 1600 pixels has scale 2.
        PointerSpace space{float(pixelW) / float(std::max(windowW, 1)),
                           float(pixelH) / float(std::max(windowH, 1)), pixelW, pixelH,
                           gameViewportIn(pixelW, pixelH)};
        // The game is told the size of its viewport, not of the window with its bars.
        Screen::setSize(space.viewport.width, space.viewport.height);
        return space;
    }

    void pollEvents(const PointerSpace& space) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // ImGui sees every event, including those an ad then keeps from the game.
            ImGui_ImplSDL2_ProcessEvent(&e);
            if (adOverlayTakesEvent(e)) continue; // a full-screen ad is up: the game waits beneath it
            handleEvent(e, router_, overlay_, space, quit_, paused_);
        }
    }

    // ImGui's frame covers the game's viewport, not the bars beside it.
    static void startImGuiFrame(const PointerSpace& space) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        // ImGui works in window points: a bar of 200 pixels at scale 2 is a shift of 100.
        const float shiftX = float(space.viewport.x) / space.scaleX;
        // The SDL backend has just set the whole window's size, so this has to follow its call and
        // come before ImGui::NewFrame, which reads it.
        io.DisplaySize =
            ImVec2(float(space.viewport.width) / space.scaleX, float(space.viewport.height) / space.scaleY);
        // ImGui marks an absent mouse with -FLT_MAX, which is no position to shift.
        if (io.MousePos.x > -FLT_MAX) io.MousePos.x -= shiftX;
        ImGui::NewFrame();
    }

    bool drawFrame(const PointerSpace& space, WindowRunResult& result) {
        const GameViewport& view = space.viewport;
        // A screenshot run draws offscreen and reads it back; a letterboxed
        // game is drawn apart and placed between the bars.
        if (window_.offscreen && !shot_.resize(space.pixelWidth, space.pixelHeight)) {
            Console::error("window: cannot make an offscreen framebuffer");
            result.ok = false;
            return false;
        }
        if (view.letterboxed() && !game_.resize(view.width, view.height)) {
            Console::error("window: cannot make the letterbox framebuffer");
            result.ok = false;
            return false;
        }
        startImGuiFrame(space);
        const Uint64 now = SDL_GetPerformanceCounter();
        const float real = float(double(now - last_) / double(frequency_));
        last_ = now;
        // A fixed frame time makes delta the same on every frame, however long drawing takes; the
        // measured time is still passed on beside it.
        const float delta = options_.fixedFrameTime > 0 ? options_.fixedFrameTime : real;
        // The targets form a chain: a letterboxed game in a screenshot run is drawn to its own
        // framebuffer, placed in the screenshot's, and copied from there to the window.
        const GLuint window = window_.offscreen ? shot_.framebuffer : 0;
        const GLuint drawTo = view.letterboxed() ? game_.framebuffer : window;
        // A false result ends the loop, but only after this frame has been shown and counted.
        if (!runWindowFrame(world_, options_, overlay_, router_, delta, real,
                            {view.width, view.height, {space.scaleX, space.scaleY}}, drawTo))
            quit_ = true;
        if (view.letterboxed()) game_.placeIn(window, view, space.pixelWidth, space.pixelHeight);
        ++result.frames;
        // Only the last frame of the run is saved: with a limit of 30, the 30th. Marking it taken
        // before the write keeps finish() from reporting a failed write again.
        if (window_.offscreen && result.frames == frameLimit_) {
            took_ = true;
            const auto pixels = shot_.read();
            if (!writeScreenshotPng(options_.screenshot, space.pixelWidth, space.pixelHeight, pixels))
                result.ok = false;
        }
        if (window_.offscreen) shot_.showIn(space.pixelWidth, space.pixelHeight);
        SDL_GL_SwapWindow(window_.window);
        // Measured from the start of the frame, so the time spent drawing and swapping is taken
        // off the wait.
        pace(now);
        return true;
    }

    // Without vsync the clock's target frame rate paces a visible window.
    void pace(Uint64 frameStart) const {
        const int fps = world_.clock().targetFrameRate();
        // Vsync already waits in the swap, while screenshot runs and fixed frame times go as fast
        // as they can.
        if (window_.vsync || window_.offscreen || options_.fixedFrameTime > 0 || fps <= 0) return;
        const double spent = double(SDL_GetPerformanceCounter() - frameStart) / double(frequency_);
        const double wait = 1.0 / fps - spent;
        // At 60 frames a second, a frame that took 6 ms leaves about 10.7 and sleeps 10, as the
        // fraction is cut off. Less than a millisecond is not worth a sleep.
        if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
    }

    void finish(WindowRunResult& result) {
        // Reported only when nothing failed earlier, so that the first error stands alone.
        if (window_.offscreen && !took_ && result.ok) {
            Console::error("screenshot: the run stopped before a frame was drawn; " + options_.screenshot +
                           " not written");
            result.ok = false;
        }
        // No frames means no mean, and no division by zero. Time spent paused is part of the
        // total.
        if (result.frames > 0)
            result.meanFrameSeconds =
                double(SDL_GetPerformanceCounter() - started_) / double(frequency_) / double(result.frames);
        // The renderer belongs to the world, which outlives this window, so its GPU objects are
        // released here while the context is still current.
        world_.system<Renderer>().releaseGpu();
        shot_.release();
        game_.release();
    }

    World& world_;
    const WindowOptions& options_;
    const DesktopWindow& window_;
    DebugOverlay overlay_;
    PointerRouter router_;
    OffscreenTarget shot_; // the screenshot run's whole window
    OffscreenTarget game_; // the letterboxed game's column
    long frameLimit_ = -1;
    // The counter's ticks per second, and its readings at the start of the run and of the latest
    // frame.
    Uint64 frequency_ = 1, started_ = 0, last_ = 0;
    bool quit_ = false, took_ = false;
    bool paused_ = false;
};

} // namespace

// An empty result means that a display can be used.
std::string displayUnavailableReason() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as unset.
    if ((!x || !*x) && (!wayland || !*wayland)) return "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    // The variables may name a display that does not answer, so SDL tries to start on it; the quit
    // below undoes that start.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no display: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return {};
}

WindowRunResult runWindow(World& world, const WindowOptions& options) {
    DesktopWindow window;
    if (!openDesktopWindow(options, world.clock(), window)) return {};
    startImGui(window);
    keepConsoleHistory();
    // The loop is a temporary, gone by the end of this line, so its overlay and router are
    // destroyed while ImGui and the window still exist.
    const WindowRunResult result = FrameLoop(world, options, window).run();
    closeDesktopWindow(window);
    return result;
}

} // namespace platform
