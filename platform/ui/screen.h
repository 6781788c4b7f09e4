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
// Back to the headless defaults (tests call this between cases).
void reset();

} // namespace platform::Screen
