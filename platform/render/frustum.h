#pragma once
// The camera's view volume as six planes, for culling what it cannot see.
// Plain math, no window needed.
#include <array>

#include "platform/core/math.h"

namespace platform {

struct Frustum {
    // Each plane is (normal, distance) with the normal pointing inside:
    // dot(normal, p) + distance >= 0 for points inside.
    std::array<Vec4, 6> planes{};

    // From an OpenGL view-projection matrix (clip space -w..w on every axis).
    static Frustum fromViewProjection(const Mat4& viewProjection);
    bool intersectsSphere(Vec3 centre, float radius) const;
};

// A sphere that holds a unit shape (1 across, centred on the origin) after
// `model` places it: centre and radius in world units.
struct BoundingSphere {
    Vec3 centre{0, 0, 0};
    float radius = 0;
};
BoundingSphere unitShapeBounds(const Mat4& model);

} // namespace platform
