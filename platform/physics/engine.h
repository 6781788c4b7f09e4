#pragma once
// Private to the physics layer: the Bullet world behind PhysicsWorld and the
// per-component state kept in it. Nothing outside platform/physics includes this.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/collider.h"

namespace platform {
class World;
class Rigidbody;
class PhysicsWorld;
} // namespace platform

namespace platform::physics_detail {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}

// What a Bullet collision object stands for, in its user index.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

struct BodySlot;

struct ColliderSlot {
    Collider* collider = nullptr;
    BodySlot* body = nullptr; // null: static
    ColliderShape shape;
    bool vanished = false; // zero scale: out of contacts and queries
    bool trigger = false;  // isTrigger as last synchronised
    std::unique_ptr<btCollisionShape> btShape;
    // Own collision object: static colliders and triggers (also those on a body).
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    int layer = 0;
    std::uint64_t stamp = 0; // transform change stamp last synchronised
    // Solid colliders on a body: pose relative to the body, index in its compound.
    btTransform local = btTransform::getIdentity();
    int childIndex = -1;
};

struct BodySettings {
    float mass = -1, drag = -1, angularDrag = -1, step = -1;
    bool kinematic = false, gravity = false;
    Vec3 gravityVector{0, 0, 0};
    std::array<bool, 6> freeze{};
    bool operator==(const BodySettings&) const = default;
};

struct BodySlot {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderSlot*> solids;                // solid colliders moving with the body, in serial order
    std::vector<ColliderSlot*> children;              // compound child index -> collider
    btTransform written = btTransform::getIdentity(); // pose last written to the transform
    bool compoundDirty = true;
    // Shapes the body may still point at until its next rebuild.
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    bool inWorld = false;
    int layer = 0;
    std::uint64_t stamp = 0; // transform change stamp after the last write-back
    BodySettings applied;
    bool warnedMass = false;
    // A dynamic body moved by position keeps its own velocity across the move.
    bool restoreVelocity = false;
    btVector3 savedVelocity{0, 0, 0}, savedAngularVelocity{0, 0, 0};
};

// A touching pair, lower serial first.
struct Contact {
    std::uint64_t serialA = 0, serialB = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    Vec3 point{0, 0, 0};
    Vec3 normalOnB{0, 0, 0}; // from b toward a
    bool operator<(const Contact& o) const {
        return serialA != o.serialA ? serialA < o.serialA : serialB < o.serialB;
    }
    bool samePair(const Contact& o) const { return serialA == o.serialA && serialB == o.serialB; }
};

struct Engine;

struct PairFilter : btOverlapFilterCallback {
    Engine* engine = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct Engine {
    explicit Engine(World& world);
    ~Engine();

    World& world;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    PairFilter filter;

    Vec3 gravity{0, -9.81f, 0};
    std::array<LayerMask, kLayerCount> matrix; // bit j of row i: layers i and j collide
    float lastStep = 0.02f;

    // Registered components, in serial order.
    std::vector<ColliderSlot*> colliders;
    std::vector<BodySlot*> bodies;
    std::vector<std::unique_ptr<ColliderSlot>> colliderStore;
    std::vector<std::unique_ptr<BodySlot>> bodyStore;
    std::vector<Contact> touching; // after the last step, sorted

    bool layersCollide(int a, int b) const {
        if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return true;
        return (matrix[std::size_t(a)] >> b) & 1u;
    }

    // Registration.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    BodySlot* findBody(Object& o) const;
    void attach(ColliderSlot& s);
    void detach(ColliderSlot& s);

    // Per step.
    void sync();
    void syncCollider(ColliderSlot& s);
    void syncBody(BodySlot& b, float step);
    void rebuildCompound(BodySlot& b);
    void applySettings(BodySlot& b, float step);
    void applyInputs(BodySlot& b, float step);
    void step(float step);
    void writeBack();
    std::vector<Contact> collectContacts();
    void report(const std::vector<Contact>& now);

    // Queries.
    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    btTransform colliderWorldTransform(const ColliderSlot& s) const;
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask);
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, LayerMask mask, bool hitTriggers);
    bool raycastOne(const Collider& c, const Ray& ray, float maxDistance, RaycastHit& hit);

    void addObject(ColliderSlot& s);
    void removeObject(ColliderSlot& s);
    void addBodyToWorld(BodySlot& b);
    void removeBodyFromWorld(BodySlot& b);
};

} // namespace platform::physics_detail
