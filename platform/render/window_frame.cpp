/*
 * Loads the interface fonts into ImGui's atlas, works out where the portrait game sits in a
 * drawable, and runs one frame from the driver's hook to ImGui's draw data. The world steps and
 * draws first; the overlay and ads then join the same ImGui frame, which is drawn last and so lies
 * on top. The caller must have started an ImGui frame before runWindowFrame and swaps the buffers
 * after it.
 */
#include "platform/render/window_frame.h"

#include <algorithm>
#include <backends/imgui_impl_opengl3.h>
#include <cmath>
#include <filesystem>
#include <imgui.h>
#include <string>

#include "platform/core/console.h"
#include "platform/core/frame_rate_display.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/debug_overlay.h"
#include "platform/render/gl.h"
#include "platform/render/icon_names.h"
#include "platform/render/interface_painter.h"
#include "platform/render/pointer_router.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace platform {

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kDefaultIconFont = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

} // namespace

void loadWindowFonts(const Settings& settings) {
    ImGuiIO& io = ImGui::GetIO();
    std::string path = settings.getString("render.font", kDefaultFont);
    // With an error code, is_regular_file reports failure as false instead of throwing, so a bad
    // path ends in the fallback.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Console::warning("window: font " + path + " not found, using the built-in font");
        io.Fonts->AddFontDefault();
        setInterfaceFont(nullptr);
        return;
    }
    // ImGui uses the first font added as its default, so this one must stay ahead of the 64-pixel
    // fonts.
    io.Fonts->AddFontFromFileTTF(path.c_str(), 16.0f); // overlay (the default font)
    InterfaceFonts fonts;
    fonts.regular = io.Fonts->AddFontFromFileTTF(path.c_str(), 64.0f); // interface text
    // Bold starts as the regular font, so labels still have a font when the bold file is missing.
    fonts.bold = fonts.regular;
    std::string bold = settings.getString("render.boldFont", kDefaultBoldFont);
    if (std::filesystem::is_regular_file(bold, ec))
        fonts.bold = io.Fonts->AddFontFromFileTTF(bold.c_str(), 64.0f);
    else
        Console::warning("window: bold font " + bold + " not found, bold labels use " + path);
    std::string icons = settings.getString("render.iconFont", kDefaultIconFont);
    // ImGui keeps this pointer until the atlas is built, hence static; the list holds first and
    // last pairs and ends with 0.
    static const ImWchar iconRange[] = {ImWchar(kFirstIcon), ImWchar(kLastIcon), 0};
    if (std::filesystem::is_regular_file(icons, ec))
        fonts.icons = io.Fonts->AddFontFromFileTTF(icons.c_str(), 64.0f, nullptr, iconRange);
    else
        Console::warning("window: icon font " + icons +
                         " not found, icon sprites are drawn as plain rectangles");
    setInterfaceFonts(fonts);
}

GameViewport gameViewportIn(int pixelWidth, int pixelHeight) {
    // A zero size counts as one pixel, so the viewport is never empty.
    const int w = std::max(pixelWidth, 1), h = std::max(pixelHeight, 1);
    // At 1920x1080 the widest column is 810 pixels, which leaves 555 on the left; 540x960 is under
    // its limit of 720 and is used whole.
    const int widest = std::max(1, int(std::lround(float(h) * kWidestGameAspect)));
    if (w <= widest) return {0, 0, w, h};
    return {(w - widest) / 2, 0, widest, h};
}

bool runWindowFrame(World& world, const WindowOptions& options, DebugOverlay& overlay, PointerRouter& router,
                    float delta, float real, WindowFrameSize size, unsigned drawTo) {
    Renderer& renderer = world.system<Renderer>();
    renderer.setTarget(drawTo, size.pixelWidth, size.pixelHeight, size.pixelsPerPoint);
    renderer.setPointerLook(router.look());
    // The hook runs before the world's frame, so input it queues can count in this one. Returning
    // false doesn't skip the frame: it is still run and drawn.
    bool goOn = !options.beforeFrame || options.beforeFrame();
    // Set before F1 is read below, so a switch reaches the frame rate display on the next frame.
    world.system<FrameRateDisplay>().setOverlayOpen(overlay.visible);
    world.runFrame(delta); // draws the world and queues the interface at its render step
    if (Input::getKeyDown(Key::F1)) overlay.visible = !overlay.visible;
    if (options.escapeQuits && Input::getKeyDown(Key::Escape)) goOn = false; // progress is already saved
    overlay.draw(world, real);
    drawAdOverlay(size.pixelHeight, size.pixelsPerPoint);

    // Closes the ImGui frame; anything queued after this would miss the draw data.
    ImGui::Render();
    // Target and viewport are set again, so the interface doesn't depend on what the world's
    // drawing left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, drawTo);
    glViewport(0, 0, size.pixelWidth, size.pixelHeight);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return goOn;
}

} // namespace platform
