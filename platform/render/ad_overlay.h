#pragma once
// Draws what the ad network has on screen over the frame: banners as strips
// in their background colour, a full-screen ad as a panel that covers the
// game until the player closes it (its close button or Escape; a click on the
// ad itself counts as a click on the ad), and the mediation debugger as a
// window listing the units. While a full-screen ad is up it takes the
// pointer, so the game beneath gets none.
#include <string_view>

#include "platform/core/math.h"

namespace platform {

// True while a full-screen ad is up: pointer events are the ad's.
bool adOverlayTakesPointer();
// True when the key (by the window's name for it) is the ad's: Escape while a full-screen ad is up.
bool adOverlayTakesKey(std::string_view windowKeyName);

// Call between ImGui's new frame and its render, after the world's frame.
// The screen height is in pixels (banners keep inside the screen's safe area);
// `pixelsPerPoint` converts to ImGui's points.
void drawAdOverlay(int screenHeight, Vec2 pixelsPerPoint);

} // namespace platform
