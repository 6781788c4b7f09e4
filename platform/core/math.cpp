/*
 * Builds rotation, interpolation and stepping helpers on GLM, converting between degrees and
 * radians at the edges. quatFromEuler() and eulerFromQuat() share the order Y * X * Z, so a change
 * to one needs the matching change in the other.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

float wrapDegrees(float d) {
    // fmod keeps the sign, so -90 stays -90 and becomes 270 below. A tiny negative value plus 360
    // can round to exactly 360, which the second test brings back to 0.
    float w = std::fmod(d, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 360.0f) w -= 360.0f;
    if (w == 0.0f) w = 0.0f; // no -0
    return w;
}
} // namespace

Quat quatFromEuler(Vec3 degrees) {
    Quat qx = glm::angleAxis(degrees.x * kDegToRad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(degrees.y * kDegToRad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(degrees.z * kDegToRad, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 eulerFromQuat(Quat q) {
    q = glm::normalize(q);
    // Inverse of q = qy * qx * qz.
    Mat4 m = glm::mat4_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near 90 degrees of pitch, Y and Z turn about the same line and cannot be told apart. Z is
    // set to 0 and Y takes the whole turn: (90, 30, 10) comes back as (90, 20, 0).
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return identityRotation();
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular right axis.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    // Recomputed from f and r, so the basis is orthogonal even when the given up was tilted.
    Vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

Quat angleAxis(float degrees, Vec3 axis) {
    // The axis must not be zero, since normalizing divides by its length.
    return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

float length(Vec3 v) {
    return glm::length(v);
}
Vec3 normalizeOrZero(Vec3 v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vec3(0);
}
float distance(Vec3 a, Vec3 b) {
    return glm::length(a - b);
}
Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * clamp01(t);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float l = glm::length(d);
    // Returns the target itself when within reach, so steps of 3 from 0 to 10 go 3, 6, 9, 10
    // without overshooting.
    if (l <= maxDelta || l == 0.0f) return target;
    return current + d / l * maxDelta;
}
float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Quat slerp(Quat a, Quat b, float t) {
    return glm::slerp(a, b, clamp01(t));
}

float angleBetween(Quat a, Quat b) {
    // atan2 of the relative rotation keeps precision near zero, where acos does not.
    Quat r = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    float s = glm::length(Vec3(r.x, r.y, r.z));
    // q and -q are the same rotation; fabs picks the shorter way, so the result lies in 0 to 180.
    return 2.0f * std::atan2(s, std::fabs(r.w)) * kRadToDeg;
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = angleBetween(from, to);
    if (angle <= maxDegrees || angle == 0.0f) return to;
    // For 90 degrees apart and a limit of 30, this goes a third of the way.
    return glm::slerp(from, to, maxDegrees / angle);
}

} // namespace platform
