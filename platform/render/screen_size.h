#pragma once
// Tells the interface and cameras how big the window's drawable area is.
namespace platform {
class World;
void setScreenSize(World& world, int pixelWidth, int pixelHeight);
} // namespace platform
