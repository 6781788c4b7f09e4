/*
 * Finds where the view's corner rays meet a level plane, then tests whether a placed shape's top
 * face holds those points. Both functions depend on their arguments alone and give up with none or
 * false when a case is unclear.
 */
#include "platform/render/view_cover.h"

#include <cmath>

namespace platform {

std::optional<std::array<Vec3, 4>> viewCornersOnPlane(const Mat4& inverseViewProjection, float height) {
    constexpr float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::array<Vec3, 4> out;
    for (int i = 0; i < 4; ++i) {
        Vec4 n = inverseViewProjection * Vec4(corners[i][0], corners[i][1], -1, 1);
        Vec4 f = inverseViewProjection * Vec4(corners[i][0], corners[i][1], 1, 1);
        if (n.w == 0 || f.w == 0) return std::nullopt;
        Vec3 nearPoint = Vec3(n) / n.w, farPoint = Vec3(f) / f.w;
        // Both ends on either side of the plane: the ray crosses it in view.
        if (!(nearPoint.y >= height && farPoint.y < height)) return std::nullopt;
        // With the near end at y = 10, the far end at -30 and height 0, t is 0.25.
        float t = (height - nearPoint.y) / (farPoint.y - nearPoint.y);
        out[std::size_t(i)] = nearPoint + t * (farPoint - nearPoint);
    }
    return out;
}

bool topFaceCovers(const Mat4& model, bool isPlane, const std::array<Vec3, 4>& points, float tolerance) {
    Vec3 up(model[1]);
    float upLength = glm::length(up);
    if (upLength <= 0 || up.y / upLength < 0.9999f) return false; // not level (or upside down)
    // A model flattened to no volume has no inverse.
    if (std::abs(glm::determinant(Mat4(model))) < 1e-12f) return false;
    const Mat4 toLocal = glm::inverse(model);
    const float top = isPlane ? 0.0f : 0.5f;
    for (const Vec3& p : points) {
        Vec3 local = Vec3(toLocal * Vec4(p, 1));
        if (std::abs(local.x) > 0.5f || std::abs(local.z) > 0.5f) return false;
        // The height difference in world units.
        if (std::abs((local.y - top) * upLength) > tolerance) return false;
    }
    return true;
}

} // namespace platform
