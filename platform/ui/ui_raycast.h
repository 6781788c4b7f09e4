#pragma once
// Hit testing of interface elements from a screen point, and the one click
// path that the window, scripted input and tests share.
#include <vector>

#include "platform/core/math.h"

namespace platform {

class World;
class Canvas;
class Graphic;
class Selectable;

// Root canvases (not inside another canvas) of active objects, bottom-most
// first: world-space canvases (by sort order, then farther from the main
// camera first), then screen-space ones (by sort order, then scene order).
std::vector<Canvas*> canvasesInDrawOrder(World& world);
// Graphics in one canvas in draw order (depth first, later siblings on top).
std::vector<Graphic*> graphicsInDrawOrder(Canvas& canvas);
// Enabled hit-target graphics under the screen point, top-most first.
std::vector<Graphic*> raycastUi(World& world, Vec2 screenPoint);
// The control that would take a press at the point: the nearest control in
// the parent chain of the top-most hit, or null. It may be non-interactable.
Selectable* controlAt(World& world, Vec2 screenPoint);
// True when any hit-target graphic is under the point.
bool isOverUi(World& world, Vec2 screenPoint);
// Clicks the control under the point. False when there is none, or it is
// not interactable (the click then does nothing).
bool clickAt(World& world, Vec2 screenPoint);
// Where a control's rectangle centre is on the screen, for clicks by path.
// False when it cannot be seen (no canvas, or no camera for world space).
bool screenCenterOf(const Selectable& control, Vec2& screenPoint);

} // namespace platform
