/*
 * Converts points between screen pixels, viewport coordinates and world space, and builds the
 * matrices for drawing. The screen functions go through the viewport ones, which scale by the
 * tangent of half the vertical field of view. That angle comes from verticalFieldOfView() here and
 * in the projection matrix alike, so picking and drawing agree on narrow screens too. Cameras
 * enter the world's ViewRegistry when enabled, and main() asks that registry.
 */
#include "platform/ui/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_registry.h"

namespace platform {

void Camera::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("fieldOfView", fieldOfView);
    v("nearClip", nearClip);
    v("farClip", farClip);
}

Camera::~Camera() {
    // Normally gone already (onDisable); one freed without handlers still leaves the list.
    if (!hasAwoken()) return;
    if (auto* views = world().findSystem<ViewRegistry>()) views->remove(*this);
}

void Camera::onEnable() {
    world().system<ViewRegistry>().add(*this);
}

void Camera::onDisable() {
    // findSystem can give null, so a world without a registry is simply left alone.
    if (auto* views = world().findSystem<ViewRegistry>()) views->remove(*this);
}

Camera* Camera::main(World& world) {
    auto* views = world.findSystem<ViewRegistry>();
    return views ? views->mainCamera() : nullptr;
}

Camera* Camera::main() {
    return main(World::current());
}

float Camera::verticalFieldOfView() const {
    const float a = aspect();
    if (a >= kNarrowestAspect) return fieldOfView;
    // Half the view's width is the tangent times the aspect, so scaling the tangent by
    // kNarrowestAspect / a holds the width at its 9:16 value. With a = 0.45 the factor is 1.25,
    // and 60 degrees becomes about 71.6.
    const float half = std::atan(std::tan(glm::radians(fieldOfView) * 0.5f) * kNarrowestAspect / a);
    return glm::degrees(half * 2);
}

float Camera::aspect() const {
    return float(Screen::width()) / float(Screen::height());
}

Vec2 Camera::screenToViewportPoint(Vec2 p) {
    return {p.x / float(Screen::width()), p.y / float(Screen::height())};
}

Vec2 Camera::viewportToScreenPoint(Vec2 p) {
    return {p.x * float(Screen::width()), p.y * float(Screen::height())};
}

Ray Camera::viewportPointToRay(Vec2 vp) const {
    const float t = std::tan(glm::radians(verticalFieldOfView()) * 0.5f);
    // Direction in camera space for a point on the plane one unit ahead.
    Vec3 local{(vp.x * 2 - 1) * t * aspect(), (vp.y * 2 - 1) * t, 1};
    Transform& tr = transform();
    Vec3 dir = glm::normalize(tr.rotation() * local);
    // local has z = 1, so local * nearClip lies on the near plane even off centre; scaling the
    // normalised direction instead would fall short of it.
    return {tr.position() + tr.rotation() * (local * nearClip), dir};
}

Ray Camera::screenPointToRay(Vec2 sp) const {
    return viewportPointToRay(screenToViewportPoint(sp));
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    Transform& tr = transform();
    Vec3 local = glm::inverse(tr.rotation()) * (world - tr.position());
    const float t = std::tan(glm::radians(verticalFieldOfView()) * 0.5f);
    float z = local.z;
    // Keeps the division finite for a point level with the camera, preserving the side it is on.
    // The returned depth is the unadjusted local.z. Behind the camera the negative divisor mirrors
    // x and y, so callers need the sign of z to tell such points apart.
    if (std::abs(z) < 1e-6f) z = z < 0 ? -1e-6f : 1e-6f;
    return {(local.x / (z * t * aspect()) + 1) * 0.5f, (local.y / (z * t) + 1) * 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec3 vp = worldToViewportPoint(world);
    Vec2 sp = viewportToScreenPoint({vp.x, vp.y});
    return {sp.x, sp.y, vp.z};
}

// The inverse of worldToViewportPoint: the offsets grow with the depth vp.z, so a depth of 0 gives
// the camera's own position whatever x and y are.
Vec3 Camera::viewportToWorldPoint(Vec3 vp) const {
    const float t = std::tan(glm::radians(verticalFieldOfView()) * 0.5f);
    Vec3 local{(vp.x * 2 - 1) * t * aspect() * vp.z, (vp.y * 2 - 1) * t * vp.z, vp.z};
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::screenToWorldPoint(Vec3 sp) const {
    Vec2 vp = screenToViewportPoint({sp.x, sp.y});
    return viewportToWorldPoint({vp.x, vp.y, sp.z});
}

Mat4 Camera::viewMatrix() const {
    Transform& tr = transform();
    // Built from position and rotation alone, so the transform's scale does not enter the view.
    Mat4 cameraToWorld = glm::translate(Mat4(1), tr.position()) * glm::mat4_cast(tr.rotation());
    // Camera space looks along +Z; OpenGL's view space looks along -Z.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(verticalFieldOfView()), aspect(), nearClip, farClip);
}

} // namespace platform
