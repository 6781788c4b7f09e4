#pragma once
// Colliders: box, sphere and capsule volumes on a scene object. A collider
// with a Rigidbody on its object or a parent moves with that body; one without
// is static and follows its transform. Colliders enter physics when enabled
// and leave it when disabled, deactivated or destroyed (reporting no exits).
// A zero scale on any axis takes a collider out of contacts and queries in the
// same way (no exit); it comes back, with a fresh enter, when scaled again.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/collision.h"

namespace platform {

class Rigidbody;
namespace physics_detail {
struct ColliderSlot;
class Engine;
} // namespace physics_detail

// A collider's volume in world units (scale applied), relative to its own pose.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f}; // box
    float radius = 0.5f;                // sphere, capsule
    float height = 2;                   // capsule, end to end including the caps
    int axis = 1;                       // capsule: 0 = X, 1 = Y, 2 = Z
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Vec3 center{0, 0, 0}; // in the object's local space

    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The body this collider moves with (null when static or not in physics).
    Rigidbody* attachedRigidbody() const;
    // True while the collider takes part in physics (enabled, active, scale not zero).
    bool inPhysics() const;
    // Casts a ray against this collider alone; other colliders are ignored.
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;
    // Rises with every collider made; orders query results and reports.
    std::uint64_t serial() const { return serial_; }

    // The volume for a given world scale (of the object's transform).
    virtual ColliderShape shapeFor(Vec3 scale) const = 0;

private:
    friend class physics_detail::Engine;
    std::uint64_t serial_;
    physics_detail::ColliderSlot* slot_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    void visitFields(FieldVisitor& v) override;
    ColliderShape shapeFor(Vec3 scale) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    void visitFields(FieldVisitor& v) override;
    ColliderShape shapeFor(Vec3 scale) const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1; // 0 = X, 1 = Y, 2 = Z
    void visitFields(FieldVisitor& v) override;
    ColliderShape shapeFor(Vec3 scale) const override;
};

} // namespace platform
