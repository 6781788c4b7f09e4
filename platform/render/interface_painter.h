#pragma once
// Paints the interface over the world with Dear ImGui's draw lists: screen-
// space canvases scaled from their reference resolution to the window, and
// world-space canvases (cost labels, pop-ups, health bars) placed where the
// main camera sees them (only when on screen, fading out under the top bar).
// Canvases and their graphics are painted in the order hit testing uses, so
// what is on top takes the click. Image sprites named "icon/NAME" are drawn
// from the icon font; a click on a control that is not interactable shakes it.
#include "platform/core/math.h"

struct ImFont;

namespace platform {

class World;
class Selectable;

// The fonts interface text is drawn with (loaded large so scaled text stays
// sharp): regular and bold labels, and the icon font image sprites come from.
struct InterfaceFonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    ImFont* icons = nullptr;
};
void setInterfaceFonts(const InterfaceFonts& fonts);
// Only a regular font (bold labels use it too, sprites are plain rectangles).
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
