#pragma once
// The root of an interface: a screen-space canvas covers the screen and is
// scaled from its reference resolution (portrait 1080x1920), keeping its
// units independent of the window's size; a world-space canvas is a
// rectangle placed in the scene by its transform and seen through the main
// camera. A screen-space canvas covers the screen's safe area (clear of a
// phone's notch and home bar). Canvases with a higher sort order draw (and take clicks) on top;
// with equal order, later ones in the scene are on top.
#include <array>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ray.h"
#include "platform/ui/rect_transform.h"

namespace platform {

enum class CanvasMode { ScreenSpace, WorldSpace };
// How a screen-space canvas follows the screen's size: by the blend that
// matchWidthOrHeight names, or by the shorter side against the reference,
// which keeps the whole reference rectangle on every screen shape (a tall
// phone gains height, a tablet or a sideways phone gains width).
enum class CanvasScaleMode { MatchWidthOrHeight, ShorterSide };

class Canvas : public Behaviour {
public:
    CanvasMode mode = CanvasMode::ScreenSpace;
    Vec2 referenceResolution{1080, 1920};
    // 0 scales by width, 1 by height, between blends the two (geometrically).
    float matchWidthOrHeight = 0.5f;
    CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;
    int sortOrder = 0;
    // World space: the canvas's size in canvas units (its pivot is its centre
    // at the object's position; the transform's scale turns units into metres).
    Vec2 worldSize{100, 100};

    ~Canvas() override;
    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    // Screen pixels per canvas unit (screen space); 1 for world space.
    float scaleFactor() const;
    // The canvas's own area in canvas units, min corner at (0, 0) for screen
    // space, centred on the origin for world space.
    UiRect area() const;
    // Screen space: canvas units to screen pixels and back.
    Vec2 canvasToScreen(Vec2 canvasPoint) const;
    Vec2 screenToCanvas(Vec2 screenPoint) const;
    // World space: a canvas point to world and the four world corners of a rectangle
    // (bottom-left, top-left, top-right, bottom-right).
    Vec3 canvasToWorld(Vec2 canvasPoint) const;
    std::array<Vec3, 4> worldCorners(const UiRect& rect) const;
    // World space: where a screen point lands on the canvas plane, through the
    // main camera. False when it misses the plane.
    bool screenToCanvasPlane(Vec2 screenPoint, Vec2& canvasPoint) const;
    // World space: where a world ray meets the canvas plane, ahead of its origin.
    bool rayToCanvasPlane(const Ray& ray, Vec2& canvasPoint) const;
};

} // namespace platform

PLATFORM_ENUM_NAMES(platform::CanvasMode, "ScreenSpace", "WorldSpace")
PLATFORM_ENUM_NAMES(platform::CanvasScaleMode, "MatchWidthOrHeight", "ShorterSide")
