#pragma once
// Private to the physics layer: the Bullet world behind PhysicsWorld and the
// per-component state kept in it. Nothing outside platform/physics includes this.
//
// The engine's work is split by concept: registration and the bodies' shapes
// (engine_bodies.cpp), the fixed step (engine_step.cpp), contact reports
// (engine_contacts.cpp) and queries (engine_queries.cpp).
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
#include "platform/physics/ordered_list.h"
#include "platform/physics/pair_cache.h"

namespace platform {
class World;
class Rigidbody;
class Transform;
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

// A zero scale on any axis takes a collider out of contacts and queries.
bool isVanishingScale(Vec3 scale);
std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s);
btTransform poseOf(const Transform& t);

struct ColliderSlot;
struct BodySlot;
// The broadphase filter group of a collider's own object and of a body.
int filterGroup(const ColliderSlot& s);
int filterGroup(const BodySlot& b);

struct BodySlot;
class Engine;

struct ColliderSlot {
    Collider* collider = nullptr;
    Object* object = nullptr; // the collider's, and its transform
    Transform* transform = nullptr;
    BodySlot* body = nullptr; // null: static
    ColliderShape shape;
    bool vanished = false; // zero scale: out of contacts and queries
    bool trigger = false;  // isTrigger as last synchronised
    std::unique_ptr<btCollisionShape> btShape;
    // Own collision object: static colliders and triggers (also those on a body).
    std::unique_ptr<btCollisionObject> own;
    bool objectInWorld = false;
    int layer = 0;
    std::uint64_t stamp = 0; // transform change stamp last synchronised
    // Solid colliders on a body: pose relative to the body, index in its compound.
    btTransform local = btTransform::getIdentity();
    int childIndex = -1;
    std::uint64_t serial = 0;    // the collider's
    int storeIndex = -1;         // place in the engine's store
    std::vector<int> touchingAt; // places in the engine's touching list of its contacts after the last step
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
    Engine* engine = nullptr;
    Object* object = nullptr; // the body's, and its transform
    Transform* transform = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderSlot*> solids;   // solid colliders moving with the body, in serial order
    std::vector<ColliderSlot*> attached; // every collider moving with it (triggers too), in serial order
    std::vector<ColliderSlot*> children; // compound child index -> collider
    btTransform written = btTransform::getIdentity(); // pose last written to the transform
    bool compoundDirty = false;                       // in the engine's list of compounds to rebuild
    // Shapes the body may still point at until its next rebuild.
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    // In the dynamics world. A kinematic body with no solid collider is kept
    // out of it ("parked"): it meets nothing, so only its moves are applied.
    bool inWorld = false;
    bool parked = false;
    bool placed = false;       // in the engine's list of parked bodies or of the others
    bool parkedMotion = false; // in the engine's list of parked bodies still moving
    bool simulated = false;    // in the engine's list of bodies the simulation moves
    int layer = 0;
    std::uint64_t stamp = 0; // transform change stamp after the last write-back
    BodySettings applied;
    bool warnedMass = false;
    bool inputsQueued = false; // in the engine's list of bodies with inputs for the next step
    std::uint64_t order = 0;   // registration number
    int storeIndex = -1;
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
    bool gone = false;       // a side left physics since the step: it ends with no exit
    bool operator<(const Contact& o) const {
        return serialA != o.serialA ? serialA < o.serialA : serialB < o.serialB;
    }
    bool samePair(const Contact& o) const { return serialA == o.serialA && serialB == o.serialB; }
};

class Engine;

struct PairFilter : btOverlapFilterCallback {
    const Engine* engine = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

class Engine {
public:
    explicit Engine(World& world);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g) { gravity_ = g; }
    bool layersCollide(int a, int b) const {
        if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return true;
        return (matrix_[std::size_t(a)] >> b) & 1u;
    }
    void setLayersCollide(int a, int b, bool collide);

    // Registration (engine_bodies.cpp).
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    // A body's forces, moves or velocities changed: apply them at the next step.
    void queueInputs(BodySlot& b);

    // One fixed step and its reports (engine_step.cpp).
    void step(float step);

    // Queries (engine_queries.cpp).
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask);
    std::vector<bool> solidsOverlap(const std::vector<Vec3>& centers, float radius, LayerMask mask);
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, LayerMask mask, bool hitTriggers);
    bool raycastOne(const Collider& c, const Ray& ray, float maxDistance, RaycastHit& hit);

private:
    // Registration and shapes.
    BodySlot* findBody(Object& o) const;
    void attach(ColliderSlot& s);
    void detach(ColliderSlot& s);
    void rebuildCompound(BodySlot& b);
    void addObject(ColliderSlot& s);
    void removeObject(ColliderSlot& s);
    // Puts the body in the dynamics world, or parks it out of it, as its colliders and kind ask.
    void placeBody(BodySlot& b);
    void addBodyToWorld(BodySlot& b);
    void removeBodyFromWorld(BodySlot& b);
    void markCompoundDirty(BodySlot& b);

    // The step.
    void sync();
    void syncBodyPose(BodySlot& b);
    void syncCollider(ColliderSlot& s);
    void applySettings(float step);
    void applySettings(BodySlot& b, float step);
    void applyInputs(BodySlot& b, float step);
    void writeBack(BodySlot& b);
    // Parked kinematic bodies that moved keep a velocity until they stand still.
    void trackParkedMotion(BodySlot& b);
    void stepParked(float dt);

    // Contacts.
    std::vector<Contact> collectContacts();
    void report(const std::vector<Contact>& now);
    void setTouching(std::vector<Contact> now);
    void forgetContacts(ColliderSlot& s);

    // Queries.
    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    btTransform colliderWorldTransform(const ColliderSlot& s) const;
    void syncForQuery(ColliderSlot& s);

    World& world_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<PairCache> pairs_; // the broadphase's; outlives it
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    PairFilter filter_;

    Vec3 gravity_{0, -9.81f, 0};
    std::array<LayerMask, kLayerCount> matrix_; // bit j of row i: layers i and j collide

    // Registered colliders in serial order; removed ones leave holes until the next compaction.
    OrderedList<ColliderSlot> colliders_;
    std::uint64_t nextBodyOrder_ = 1;
    std::vector<std::unique_ptr<ColliderSlot>> colliderStore_;
    std::vector<std::unique_ptr<BodySlot>> bodyStore_;
    // Registered bodies in registration order, split: parked ones (see
    // BodySlot) are looked at each step only for a switch to dynamic, the
    // others in full. Removed ones leave holes until the next compaction.
    OrderedList<BodySlot> parked_;
    OrderedList<BodySlot> unparked_;
    // Bodies the simulation moves (in the dynamics world and not kinematic).
    OrderedList<BodySlot> simulated_;
    std::vector<BodySlot*> dirtyCompounds_; // bodies whose compound waits for a rebuild
    std::vector<BodySlot*> queuedInputs_;   // bodies with inputs for the next step
    std::vector<BodySlot*> parkedMoving_;   // parked bodies whose velocity is not zero yet
    std::vector<Contact> touching_;         // after the last step, sorted
};

} // namespace platform::physics_detail
