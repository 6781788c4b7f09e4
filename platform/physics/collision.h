#pragma once
// What the physics layer hands back: ray casts, ray hits and collision reports.
#include <limits>

#include "platform/core/math.h"
#include "platform/core/ray.h"

namespace platform {

class Collider;
class Rigidbody;

// A ray cast with no length limit.
inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0}; // surface normal at the hit, facing the ray
    float distance = 0;   // from the ray origin, in world units
};

// A collision report, as seen by one side: `collider` and `rigidbody` are the
// other side's. Exit reports carry no contact point (point and normal are zero).
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the other collider's body, or null when it is static
    Vec3 point{0, 0, 0};            // a contact point in world space
    Vec3 normal{0, 0, 0};           // contact normal, pointing from the other side toward this one
    Vec3 relativeVelocity{0, 0, 0}; // the other side's velocity minus this side's
};

} // namespace platform
