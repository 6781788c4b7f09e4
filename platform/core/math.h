#pragma once
// The runtime's math types. GLM does the arithmetic; these names are what the
// rest of the code spells. Angles handed to and from the runtime are degrees.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2i = glm::ivec2;
using Vec3i = glm::ivec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace vec3 {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 right{1, 0, 0};
} // namespace vec3

inline Quat identityRotation() {
    return Quat(1, 0, 0, 0);
}

// Rotation from Euler angles in degrees, applied about Z, then X, then Y
// (the usual order for a Y-up, left-handed-feeling game world).
Quat quatFromEuler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360), for a rotation.
Vec3 eulerFromQuat(Quat q);
// Rotation whose forward (+Z) axis points along `forward` and whose up axis is
// as close to `up` as possible. A zero forward gives the identity.
Quat lookRotation(Vec3 forward, Vec3 up = vec3::up);
// Rotation by `degrees` about `axis`.
Quat angleAxis(float degrees, Vec3 axis);

float length(Vec3 v);
Vec3 normalizeOrZero(Vec3 v);
float distance(Vec3 a, Vec3 b);
Vec3 lerp(Vec3 a, Vec3 b, float t);
float lerp(float a, float b, float t);
float clamp01(float v);
// Moves `current` toward `target` by at most `maxDelta`.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float moveTowards(float current, float target, float maxDelta);
// Spherical interpolation between rotations (t clamped to 0..1).
Quat slerp(Quat a, Quat b, float t);
// Turns `from` toward `to` by at most `maxDegrees`.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
// Angle in degrees between two rotations.
float angleBetween(Quat a, Quat b);

} // namespace platform
