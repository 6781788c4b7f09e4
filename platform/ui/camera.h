#pragma once
// A perspective camera. It looks along its transform's forward (+Z) axis with
// +Y up; the aspect ratio is the screen's. Screen points are in pixels from
// the bottom-left corner; viewport points run 0..1 over the screen.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ray.h"

namespace platform {

class World;

class Camera : public Behaviour {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;

    ~Camera() override;
    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    // The object tagged "MainCamera" with an enabled camera, else the first
    // enabled camera in scene order; null when there is none.
    static Camera* main(World& world);
    static Camera* main();

    float aspect() const;
    // The field of view drawn with: fieldOfView on screens at least as wide as
    // 9:16; a narrower (taller) phone widens it so the view keeps 9:16's width
    // and shows more above and below instead of cutting the sides.
    static constexpr float kNarrowestAspect = 9.0f / 16.0f;
    float verticalFieldOfView() const;
    // A ray from the near plane through the screen point, direction normalised.
    Ray screenPointToRay(Vec2 screenPoint) const;
    Ray viewportPointToRay(Vec2 viewportPoint) const;
    // x, y in screen pixels; z is the depth in front of the camera (world units,
    // negative behind it).
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 worldToViewportPoint(Vec3 world) const;
    // The point `z` units in front of the camera under the screen/viewport point.
    Vec3 screenToWorldPoint(Vec3 screenPoint) const;
    Vec3 viewportToWorldPoint(Vec3 viewportPoint) const;
    static Vec2 screenToViewportPoint(Vec2 screenPoint);
    static Vec2 viewportToScreenPoint(Vec2 viewportPoint);

    // Matrices for a renderer using OpenGL's conventions (view looks down -Z).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
};

} // namespace platform
