/*
 * Draws the ad network's current state with ImGui and passes the player's response back: closing
 * or clicking a full-screen ad, or closing the debugger. It keeps no state of its own but asks
 * AdNetwork at each call, so the input tests and the drawing go by the same source. Banners go on
 * the background list, beneath ImGui's windows, and a full-screen ad on the foreground list, above
 * them. Drawing is in points from the top left, while banner rectangles are in pixels from the
 * bottom left.
 */
#include "platform/render/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <imgui.h>
#include <string>

#include "platform/services/ad_network.h"
#include "platform/ui/screen.h"

namespace platform {

namespace {

ImU32 rgba(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// Dark grey or white, whichever reads better on the background.
ImU32 textOn(Color background) {
    // Weights the channels by how bright they look: pure yellow gives 0.886 and gets dark text,
    // pure blue gives 0.114 and gets light text. Alpha is not counted.
    float light = 0.299f * background.r + 0.587f * background.g + 0.114f * background.b;
    return light > 0.6f ? IM_COL32(60, 60, 60, 255) : IM_COL32(240, 240, 240, 255);
}

void centredText(ImDrawList* draw, ImVec2 centre, float size, ImU32 colour, const std::string& text) {
    ImFont* font = ImGui::GetFont();
    // AddText starts at the top left corner, so half the measured extent is taken off the centre;
    // the measurement has no width limit and no wrapping.
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    draw->AddText(font, size, ImVec2(centre.x - extent.x / 2, centre.y - extent.y / 2), colour, text.c_str());
}

void drawBanners(int screenHeight, Vec2 perPoint) {
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    for (const BannerView& banner : AdNetwork::visibleBanners()) {
        // Banners keep inside the safe area, clear of a notch and a home bar.
        ScreenRect r = bannerRect(banner.position, Screen::safeWidth(), Screen::safeHeight());
        // bannerRect is given only the safe area's size, so the area's origin is added to reach
        // screen pixels.
        r.x += float(Screen::safeX()), r.y += float(Screen::safeY());
        // Flips y, so the banner's upper edge, y + height, becomes min. On a 2000-pixel-high
        // screen with y 100, height 150 and 2 pixels per point, min.y is 875 and max.y is 950.
        ImVec2 min(r.x / perPoint.x, (float(screenHeight) - r.y - r.height) / perPoint.y);
        ImVec2 max((r.x + r.width) / perPoint.x, (float(screenHeight) - r.y) / perPoint.y);
        draw->AddRectFilled(min, max, rgba(banner.background));
        draw->AddRect(min, max, IM_COL32(0, 0, 0, 60));
        centredText(draw, ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2), (max.y - min.y) * 0.36f,
                    textOn(banner.background), "Test banner ad");
    }
}

std::string secondsText(float seconds) {
    // Rounds up, so 0.2 seconds left still reads "1 s" rather than "0 s".
    return std::to_string(int(std::ceil(seconds))) + " s";
}

void drawFullScreenAd(const FullScreenAdView& ad) {
    ImGuiIO& io = ImGui::GetIO();
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImVec2 size = io.DisplaySize;
    const float unit = size.x / 36; // one tenth of a 360-point phone's width
    draw->AddRectFilled(ImVec2(0, 0), size, IM_COL32(18, 18, 28, 255));

    const bool rewarded = ad.format == AdFormat::Rewarded;
    centredText(draw, ImVec2(size.x / 2, size.y * 0.3f), unit * 2.4f, IM_COL32(255, 255, 255, 255),
                rewarded ? "Test rewarded ad" : "Test interstitial ad");
    std::string line;
    if (ad.secondsLeft > 0)
        line = rewarded && ad.paysOnEnd
                   ? "Reward in " + secondsText(ad.secondsLeft) + "; closing now forfeits it"
                   : "Ad ends in " + secondsText(ad.secondsLeft);
    else
        line = rewarded && ad.paysOnEnd ? "Reward earned: close the ad" : "Close the ad";
    centredText(draw, ImVec2(size.x / 2, size.y * 0.4f), unit * 1.1f, IM_COL32(210, 210, 220, 255), line);

    // How much has played.
    const ImVec2 barMin(size.x * 0.15f, size.y * 0.5f), barMax(size.x * 0.85f, size.y * 0.5f + unit * 0.6f);
    // An ad without a length counts as fully played, which avoids dividing by zero. With 5 of 20
    // seconds left, played is 0.75.
    const float played = ad.adSeconds > 0 ? 1 - ad.secondsLeft / ad.adSeconds : 1;
    draw->AddRectFilled(barMin, barMax, IM_COL32(70, 70, 90, 255));
    draw->AddRectFilled(barMin,
                        ImVec2(barMin.x + (barMax.x - barMin.x) * std::clamp(played, 0.0f, 1.0f), barMax.y),
                        IM_COL32(90, 200, 110, 255));

    // The close button, top right, inside the safe area.
    const float side = unit * 3;
    const Screen::Insets insets = Screen::safeInsets();
    // Insets are in pixels and the layout is in points: an inset of 90 at a scale of 3 moves the
    // button down by 30.
    const float top = float(insets.top) / io.DisplayFramebufferScale.y;
    const float right = float(insets.right) / io.DisplayFramebufferScale.x;
    const ImVec2 closeMin(size.x - right - side - unit, top + unit),
        closeMax(size.x - right - unit, top + unit + side);
    draw->AddRectFilled(closeMin, closeMax, IM_COL32(230, 230, 235, 255), unit * 0.4f);
    centredText(draw, ImVec2((closeMin.x + closeMax.x) / 2, (closeMin.y + closeMax.y) / 2), side * 0.6f,
                IM_COL32(30, 30, 40, 255), "X");

    // The false turns off key repeat, so holding Escape sends one close and does not go on to
    // close the next ad. As the click is in the else branch, a frame with both only closes.
    if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
        AdNetwork::closeFullScreenAd();
    } else if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        const ImVec2 p = io.MousePos;
        // The hit box is the drawn button with its edges; a click anywhere else counts as one on
        // the ad. The close is sent whatever secondsLeft says.
        if (p.x >= closeMin.x && p.x <= closeMax.x && p.y >= closeMin.y && p.y <= closeMax.y)
            AdNetwork::closeFullScreenAd();
        else
            AdNetwork::clickFullScreenAd();
    }
}

void drawMediationDebugger() {
    bool open = true;
    // The size is set only when the window appears, so a resize by the player lasts while it is
    // open. A height of 0 lets ImGui fit the contents.
    ImGui::SetNextWindowSize(ImVec2(ImGui::GetIO().DisplaySize.x * 0.8f, 0), ImGuiCond_Appearing);
    if (ImGui::Begin("Mediation debugger", &open)) {
        ImGui::TextUnformatted("Ad units (by their settings slot)");
        ImGui::Separator();
        for (const AdUnitView& unit : AdNetwork::units())
            ImGui::Text("%-13s %-14s %s", adFormatName(unit.format), unit.unitName.c_str(),
                        unit.state.c_str());
    }
    // ImGui needs End even when Begin returns false, as for a collapsed window, so it stays
    // outside the if.
    ImGui::End();
    // ImGui only clears the flag; unless the network is told, the window is drawn again next
    // frame.
    if (!open) AdNetwork::closeMediationDebugger();
}

} // namespace

bool adOverlayTakesPointer() {
    return AdNetwork::fullScreenAd().has_value();
}

bool adOverlayTakesKey(std::string_view windowKeyName) {
    return windowKeyName == "Escape" && AdNetwork::fullScreenAd().has_value();
}

void drawAdOverlay(int screenHeight, Vec2 pixelsPerPoint) {
    drawBanners(screenHeight, pixelsPerPoint);
    if (auto ad = AdNetwork::fullScreenAd()) drawFullScreenAd(*ad);
    if (AdNetwork::mediationDebuggerOpen()) drawMediationDebugger();
}

} // namespace platform
