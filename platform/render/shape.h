#pragma once
// The Shape component: a coloured primitive that scenes attach to objects so
// the window has something to draw. Characters are built from several shapes
// (body, head, tool) that take a procedural pose from their animator.
// This header has no window dependency: headless runs and tests load scenes
// with shapes.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

enum class ShapeKind { Box, Sphere, Cylinder, Capsule, Cone, Plane };
// The role a shape plays in a character's procedural pose.
enum class ShapePart { None, Body, Head, Tool };

class Shape : public Behaviour {
public:
    ShapeKind kind = ShapeKind::Box;
    Color color{0.8f, 0.8f, 0.8f, 1};
    // Full extents in the object's local units (a unit box, sphere... is 1 across).
    Vec3 size{1, 1, 1};
    // Centre of the shape relative to its object, in the object's local space.
    Vec3 offset{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    ShapePart part = ShapePart::None;
    bool castShadow = true;

    void visitFields(FieldVisitor& v) override;
};

// Registers "Shape" (and "PopIn", the appearing effect) with the component registry.
void registerShapeComponents();

} // namespace platform

PLATFORM_ENUM_NAMES(platform::ShapeKind, "Box", "Sphere", "Cylinder", "Capsule", "Cone", "Plane")
PLATFORM_ENUM_NAMES(platform::ShapePart, "None", "Body", "Head", "Tool")
