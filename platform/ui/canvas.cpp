/*
 * Maps points between canvas units, screen pixels and world space. A screen-space canvas needs
 * only a scale and the safe area's offset; a world-space one goes through its transform, and from
 * the screen through a ray of the main camera. Scale and area are worked out from Screen on each
 * call, so they follow a resize without any update step.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/camera.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_registry.h"

namespace platform {

void Canvas::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("mode", mode);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("scaleMode", scaleMode);
    v("sortOrder", sortOrder);
    v("worldSize", worldSize);
}

Canvas::~Canvas() {
    // Normally gone already (onDisable); one freed without handlers still leaves the list.
    if (!hasAwoken()) return;
    if (auto* views = world().findSystem<ViewRegistry>()) views->remove(*this);
}

void Canvas::onEnable() {
    world().system<ViewRegistry>().add(*this);
}

void Canvas::onDisable() {
    if (auto* views = world().findSystem<ViewRegistry>()) views->remove(*this);
}

float Canvas::scaleFactor() const {
    if (mode == CanvasMode::WorldSpace) return 1;
    // A reference side of zero or less counts as 1, which keeps the divisions below finite.
    float rw = referenceResolution.x > 0 ? referenceResolution.x : 1;
    float rh = referenceResolution.y > 0 ? referenceResolution.y : 1;
    float byWidth = std::log2(float(Screen::safeWidth()) / rw);
    float byHeight = std::log2(float(Screen::safeHeight()) / rh);
    // The smaller scale lets both reference sides fit: 1080x1920 on a 1080x2400 safe area gives
    // scale 1 and an area of 1080x2400 units.
    if (scaleMode == CanvasScaleMode::ShorterSide) return std::exp2(std::min(byWidth, byHeight));
    float m = clamp01(matchWidthOrHeight);
    // Blending logarithms makes the mix geometric: scales 2 and 0.5 at m = 0.5 have logs 1 and -1,
    // which meet at 0, so the result is 1 rather than 1.25.
    return std::exp2(byWidth + (byHeight - byWidth) * m);
}

UiRect Canvas::area() const {
    if (mode == CanvasMode::WorldSpace) return {-worldSize * 0.5f, worldSize};
    float s = scaleFactor();
    return {{0, 0}, {float(Screen::safeWidth()) / s, float(Screen::safeHeight()) / s}};
}

Vec2 Canvas::canvasToScreen(Vec2 p) const {
    return Vec2(float(Screen::safeX()), float(Screen::safeY())) + p * scaleFactor();
}
Vec2 Canvas::screenToCanvas(Vec2 p) const {
    return (p - Vec2(float(Screen::safeX()), float(Screen::safeY()))) / scaleFactor();
}

Vec3 Canvas::canvasToWorld(Vec2 p) const {
    return transform().transformPoint({p.x, p.y, 0});
}

std::array<Vec3, 4> Canvas::worldCorners(const UiRect& r) const {
    Vec2 lo = r.min, hi = r.max();
    return {canvasToWorld(lo), canvasToWorld({lo.x, hi.y}), canvasToWorld(hi), canvasToWorld({hi.x, lo.y})};
}

bool Canvas::screenToCanvasPlane(Vec2 screenPoint, Vec2& out) const {
    Camera* cam = Camera::main(object().world());
    if (!cam) return false;
    return rayToCanvasPlane(cam->screenPointToRay(screenPoint), out);
}

bool Canvas::rayToCanvasPlane(const Ray& ray, Vec2& out) const {
    Transform& tr = transform();
    Vec3 o = tr.inverseTransformPoint(ray.origin);
    // Subtracting two transformed points leaves a direction in canvas space, free of the
    // translation. It is not normalised, so t measures the same along the local and the world ray.
    Vec3 d = tr.inverseTransformPoint(ray.origin + ray.direction) - o;
    // A ray parallel to the plane has no single meeting point, and dividing by its z would blow
    // up.
    if (std::abs(d.z) < 1e-9f) return false;
    float t = -o.z / d.z;
    if (t < 0) return false;
    Vec3 hit = o + d * t;
    out = {hit.x, hit.y};
    return true;
}

} // namespace platform
