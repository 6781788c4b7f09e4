#pragma once
// The screen the game is shown on: size in pixels and density. Headless runs
// use a portrait 540x960 screen; the window sets the real size as it changes.
// Screen pixels have their origin at the bottom-left corner, y pointing up.
namespace platform::Screen {

inline constexpr int kDefaultWidth = 540;
inline constexpr int kDefaultHeight = 960;
inline constexpr float kDefaultDpi = 160;

int width();
int height();
float dpi();
// Sizes below one pixel are taken as one.
void setSize(int width, int height);
void setDpi(float dpi);
// The part of the screen clear of a phone's notch, rounded corners and home
// bar, as insets in pixels from each edge (the browser passes its CSS
// safe-area insets). Screen-space canvases are laid out inside it.
struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Insets&) const = default;
};
Insets safeInsets();
// Negative insets are taken as zero; insets wider than the screen leave one pixel.
void setSafeInsets(Insets insets);
// The safe area's bottom-left corner and size in screen pixels (origin bottom-left).
int safeX();
int safeY();
int safeWidth();
int safeHeight();

// A screen the player can turn (a phone or tablet): held sideways, the game
// asks to be turned upright instead of being squeezed into a strip. A desktop
// window is not one; it letterboxes the portrait game instead.
bool turnable();
void setTurnable(bool turnable);
// Wider than tall on a screen that can be turned.
inline bool heldSideways() {
    return turnable() && width() > height();
}

// Back to the headless defaults (tests call this between cases).
void reset();

} // namespace platform::Screen
