#pragma once
// Paints the interface over the world with Dear ImGui's draw lists: screen-
// space canvases scaled from their reference resolution to the window, and
// world-space canvases (cost labels, pop-ups, health bars) placed where the
// main camera sees them. Canvases and their graphics are painted in the
// order hit testing uses, so what is on top takes the click.
#include "platform/core/math.h"

struct ImFont;

namespace platform {

class World;
class Selectable;

// The font interface text is drawn with (loaded large so scaled text stays sharp).
void setInterfaceFont(ImFont* font);

// What the pointer is doing to the controls, for their hover and pressed looks.
struct PointerLook {
    bool hovering = false; // a mouse pointer is over the window
    Vec2 position{0, 0};   // screen pixels, origin bottom left
    const Selectable* pressed = nullptr;
};

// The screen height is in pixels (screen y points up, ImGui's down); ImGui's
// coordinates may be points on high-DPI screens, so `pixelsPerPoint` converts.
void paintInterface(World& world, const PointerLook& pointer, int screenHeight, Vec2 pixelsPerPoint);

// A control's colour multiplier: disabled greys out and fades, pressed darkens,
// hovered brightens a little.
Color controlTint(bool interactable, bool pressed, bool hovered);

} // namespace platform
