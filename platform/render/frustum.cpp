#include "platform/render/frustum.h"

#include <algorithm>
#include <cmath>

namespace platform {

Frustum Frustum::fromViewProjection(const Mat4& m) {
    // Rows of the matrix (GLM stores columns): a plane is row 3 ± row k.
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Frustum f;
    f.planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (Vec4& p : f.planes) {
        float n = glm::length(Vec3(p));
        if (n > 0) p /= n;
    }
    return f;
}

bool Frustum::intersectsSphere(Vec3 centre, float radius) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

BoundingSphere unitShapeBounds(const Mat4& model) {
    float longest =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    // The unit cube's corner is sqrt(3)/2 from its centre; every unit shape fits inside it.
    return {Vec3(model[3]), 0.8661f * longest};
}

} // namespace platform
