/*
 * Connects collider components to PhysicsWorld and turns their fields into scaled shapes. Enabling
 * adds a collider to physics, while disabling or destroying takes it out; the queries check slot_
 * first and answer null or false without one. Each shapeFor takes a scale and returns dimensions
 * with that scale already applied.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/core/process_context.h"
#include "platform/core/world.h"
#include "platform/physics/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {
// Serials are unique in the process: a slot of the process context the reset leaves alone.
struct ColliderSerials {
    std::uint64_t next = 1;
};
} // namespace

Collider::Collider() : serial_(ProcessContext::current().kept<ColliderSerials>().next++) {}

Collider::~Collider() {
    // Normally gone already (onDisable); a collider freed without handlers still leaves physics.
    if (slot_)
        if (auto* p = world().findSystem<PhysicsWorld>()) p->removeCollider(*this);
}

void Collider::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("isTrigger", isTrigger);
    v("center", center);
}

void Collider::onEnable() {
    world().system<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable() {
    // findSystem may return null, and then there is no physics world to leave.
    if (auto* p = world().findSystem<PhysicsWorld>()) p->removeCollider(*this);
}

void Collider::onDestroy() {
    onDisable();
}

Rigidbody* Collider::attachedRigidbody() const {
    return slot_ && slot_->body ? slot_->body->rb : nullptr;
}

bool Collider::inPhysics() const {
    return slot_ && !slot_->vanished;
}

bool Collider::raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    if (!slot_) return false;
    return world().system<PhysicsWorld>().raycast(*this, ray, maxDistance, hit);
}

void BoxCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v("size", size);
}

ColliderShape BoxCollider::shapeFor(Vec3 scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.halfExtents = glm::abs(size) * scale * 0.5f;
    return s;
}

void SphereCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v("radius", radius);
}

ColliderShape SphereCollider::shapeFor(Vec3 scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 2, 3) gives
    // 1.5.
    s.radius = std::abs(radius) * std::max({scale.x, scale.y, scale.z});
    return s;
}

void CapsuleCollider::visitFields(FieldVisitor& v) {
    Collider::visitFields(v);
    v("radius", radius);
    v("height", height);
    v("direction", direction);
}

ColliderShape CapsuleCollider::shapeFor(Vec3 scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    // A direction outside 0 to 2 falls back to the y axis.
    s.axis = direction >= 0 && direction <= 2 ? direction : 1;
    float along = scale[s.axis];
    float across = std::max(scale[(s.axis + 1) % 3], scale[(s.axis + 2) % 3]);
    s.radius = std::abs(radius) * across;
    // The height is held to at least twice the radius, where the capsule is just a sphere. With
    // direction 1, scale (2, 3, 1), radius 0.5 and height 0.5, the radius becomes 1 and the height
    // rises from 1.5 to 2.
    s.height = std::max(std::abs(height) * along, 2 * s.radius);
    return s;
}

} // namespace platform
