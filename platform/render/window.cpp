#include "platform/render/window.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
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
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;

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
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ok;
    }
    std::vector<std::uint8_t> read() const {
        std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return pixels;
    }
    void showIn(int w, int h) const {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void release() {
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
    default:
        return false;
    }
}

// Window points to drawable pixels (they differ on high-DPI screens).
struct PixelScale {
    float x = 1, y = 1;
};

// Feeds one SDL event to the router and the overlay's switch.
void handleEvent(const SDL_Event& e, PointerRouter& router, DebugOverlay& overlay, PixelScale scale,
                 int pixelW, int pixelH, bool& quit, bool& paused) {
    ImGuiIO& io = ImGui::GetIO();
    const bool overlayWantsMouse = overlay.visible && io.WantCaptureMouse;
    switch (e.type) {
    case SDL_QUIT:
        quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !paused) {
            paused = true;
            Application::notifyPause(true);
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && paused) {
            paused = false;
            Application::notifyPause(false);
        }
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) router.pointerLeft();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN && overlayWantsMouse) break;
        {
            Vec2 p(float(e.button.x) * scale.x, float(pixelH) - float(e.button.y) * scale.y);
            if (e.type == SDL_MOUSEBUTTONDOWN)
                router.pointerDown(PointerRouter::kMouse, p);
            else
                router.pointerUp(PointerRouter::kMouse, p);
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        router.pointerMove(PointerRouter::kMouse,
                           Vec2(float(e.motion.x) * scale.x, float(pixelH) - float(e.motion.y) * scale.y));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Touch positions come as fractions of the window, from the top.
        Vec2 p(e.tfinger.x * float(pixelW), (1 - e.tfinger.y) * float(pixelH));
        int finger = int(e.tfinger.fingerId & 0x7fffffff);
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
        if (e.key.repeat) break;
        // F1 always reaches the input, which toggles the overlay (scripts can press it too).
        if (e.key.keysym.sym != SDLK_F1 && overlay.visible && io.WantCaptureKeyboard) break;
        router.key(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
    default:
        break;
    }
}

} // namespace

std::string displayUnavailableReason() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland)) return "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no display: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return {};
}

WindowRunResult runWindow(World& world, const WindowOptions& options) {
    WindowRunResult result;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // touches arrive once, as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        Console::error(std::string("window: cannot start video: ") + SDL_GetError());
        return result;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    const bool offscreen = !options.screenshot.empty();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (offscreen) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options.width), std::max(1, options.height), flags);
    if (!window) {
        Console::error(std::string("window: cannot open a window: ") + SDL_GetError());
        SDL_Quit();
        return result;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Console::error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return result;
    }
    SDL_GL_MakeCurrent(window, context);
    float dpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0 && dpi > 0)
        Screen::setDpi(dpi);
    Clock& clock = world.clock();
    // Vsync when the clock asks for it; otherwise the target frame rate paces the loop.
    const bool vsync = clock.vSyncCount() > 0 && !offscreen && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) SDL_GL_SetSwapInterval(0);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // quitting writes nothing
    ImGui::GetIO().LogFilename = nullptr;
    ImGui::StyleColorsDark();
    loadWindowFonts(Settings::global());
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL3_Init(kGlslVersion);

    {
        keepConsoleHistory();
        DebugOverlay overlay;
        overlay.visible = options.overlay;
        if (!options.inspect.empty()) overlay.select(world.find(options.inspect));
        PointerRouter router(world);
        OffscreenTarget target;
        const long frameLimit = options.frames ? *options.frames : (offscreen ? 1 : -1);
        Uint64 frequency = SDL_GetPerformanceFrequency();
        Uint64 started = SDL_GetPerformanceCounter(), last = started;
        bool quit = false, shot = false;
        bool paused = false; // focus lost: the game waits, as a phone app does in the background
        result.ok = true;
        while (!quit && !Application::quitRequested() && (frameLimit < 0 || result.frames < frameLimit)) {
            int windowW = 0, windowH = 0, pixelW = 0, pixelH = 0;
            SDL_GetWindowSize(window, &windowW, &windowH);
            SDL_GL_GetDrawableSize(window, &pixelW, &pixelH);
            pixelW = std::max(pixelW, 1), pixelH = std::max(pixelH, 1);
            PixelScale scale{float(pixelW) / float(std::max(windowW, 1)),
                             float(pixelH) / float(std::max(windowH, 1))};
            Screen::setSize(pixelW, pixelH);

            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                ImGui_ImplSDL2_ProcessEvent(&e);
                if (adOverlayTakesEvent(e)) continue; // a full-screen ad is up: the game waits beneath it
                handleEvent(e, router, overlay, scale, pixelW, pixelH, quit, paused);
            }
            if (paused && !offscreen) {
                SDL_WaitEventTimeout(nullptr, 100);
                last = SDL_GetPerformanceCounter(); // the pause is not a long frame
                continue;
            }
            if (offscreen && !target.resize(pixelW, pixelH)) {
                Console::error("window: cannot make an offscreen framebuffer");
                result.ok = false;
                break;
            }
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            ImGui::NewFrame();

            Uint64 now = SDL_GetPerformanceCounter();
            float real = float(double(now - last) / double(frequency));
            last = now;
            float delta = options.fixedFrameTime > 0 ? options.fixedFrameTime : real;
            // A visible window is drawn into directly; a screenshot run draws offscreen and reads it back.
            const GLuint drawTo = offscreen ? target.framebuffer : 0;
            if (!runWindowFrame(world, options, overlay, router, delta, real,
                                {pixelW, pixelH, {scale.x, scale.y}}, drawTo))
                quit = true;
            ++result.frames;
            if (offscreen && result.frames == frameLimit) {
                shot = true;
                if (!writeScreenshotPng(options.screenshot, pixelW, pixelH, target.read())) result.ok = false;
            }
            if (offscreen) target.showIn(pixelW, pixelH);
            SDL_GL_SwapWindow(window);

            int fps = clock.targetFrameRate();
            if (!vsync && !offscreen && options.fixedFrameTime <= 0 && fps > 0) {
                double spent = double(SDL_GetPerformanceCounter() - now) / double(frequency);
                double wait = 1.0 / fps - spent;
                if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
            }
        }
        if (offscreen && !shot && result.ok) {
            Console::error("screenshot: the run stopped before a frame was drawn; " + options.screenshot +
                           " not written");
            result.ok = false;
        }
        if (result.frames > 0)
            result.meanFrameSeconds =
                double(SDL_GetPerformanceCounter() - started) / double(frequency) / double(result.frames);
        world.system<Renderer>().releaseGpu();
        target.release();
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return result;
}

} // namespace platform
