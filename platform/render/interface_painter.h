#pragma once
// Paints the interface over the world with Dear ImGui's draw lists: screen-
// space canvases scaled from the 1080x1920 reference to the window, and
// world-space labels and images placed where their objects project. Drawn
// in scene order, so later objects are on top, as hit testing sees them.
#include "platform/render/camera_view.h"

struct ImFont;

namespace platform {

class World;

// The font interface text is drawn with (loaded large so scaled text stays sharp).
void setInterfaceFont(ImFont* font);

void paintInterface(World& world, const CameraView& view, int screenWidth, int screenHeight);

} // namespace platform
