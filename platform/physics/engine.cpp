#include "platform/physics/engine.h"

#include <cmath>

#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"

namespace platform::physics_detail {

namespace {

constexpr float kZeroScale = 1e-6f;

// A proxy's filter group carries what the pair filter needs, so it reads no
// user data for the many pairs it sees each step: the layer in the low bits, then flags.
constexpr int kLayerBits = 0x1f;
constexpr int kStaticBit = 1 << 8; // a collider with no body
constexpr int kTriggerBit = 1 << 9;
constexpr int kOwnedBit = 1 << 10; // a collider object that moves with a body (its triggers)
constexpr int kOursBit = 1 << 11;

BodySlot* bodyOf(const btBroadphaseProxy* p) {
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(o->getUserPointer())->body;
    if (o->getUserIndex() == kBodyObject) return static_cast<BodySlot*>(o->getUserPointer());
    return nullptr;
}

int layerBits(int layer) {
    return layer >= 0 && layer < kLayerCount ? layer : 0;
}

} // namespace

bool isVanishingScale(Vec3 scale) {
    return std::abs(scale.x) < kZeroScale || std::abs(scale.y) < kZeroScale || std::abs(scale.z) < kZeroScale;
}

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s) {
    switch (s.kind) {
    case ColliderShape::Kind::Box:
        return std::make_unique<btBoxShape>(toBt(s.halfExtents));
    case ColliderShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(s.radius);
    case ColliderShape::Kind::Capsule: {
        float cylinder = std::max(0.0f, s.height - 2 * s.radius);
        if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
        if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
        return std::make_unique<btCapsuleShape>(s.radius, cylinder);
    }
    }
    return nullptr;
}

btTransform poseOf(const Transform& t) {
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

int filterGroup(const ColliderSlot& s) {
    return layerBits(s.layer) | kOursBit | (s.body ? kOwnedBit : kStaticBit) | (s.trigger ? kTriggerBit : 0);
}
int filterGroup(const BodySlot& b) {
    return layerBits(b.layer) | kOursBit;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    int ga = a->m_collisionFilterGroup, gb = b->m_collisionFilterGroup;
    if (!(ga & gb & kOursBit)) return true;
    if (ga & gb & kStaticBit) return false;  // static meets static: nothing to report or solve
    if (ga & gb & kTriggerBit) return false; // two triggers report nothing
    if (!engine->layersCollide(ga & kLayerBits, gb & kLayerBits)) return false;
    if ((ga | gb) & kOwnedBit) return bodyOf(a) != bodyOf(b); // a body's trigger and the body itself
    return true;
}

Engine::Engine(World& w) : world_(w) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    pairs_ = std::make_unique<PairCache>();
    broadphase_ = std::make_unique<btDbvtBroadphase>(pairs_.get());
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    filter_.engine = this;
    dynamics_->getPairCache()->setOverlapFilterCallback(&filter_);
    // Static colliders update their bounds only when they move.
    dynamics_->setForceUpdateAllAabbs(false);
    dynamics_->setGravity(btVector3(0, 0, 0)); // each body carries its own gravity
    matrix_.fill(kAllLayers);
}

Engine::~Engine() {
    for (auto& s : colliderStore_) {
        if (s->collider) s->collider->slot_ = nullptr;
        removeObject(*s);
    }
    for (auto& b : bodyStore_) {
        if (b->rb) b->rb->slot_ = nullptr;
        removeBodyFromWorld(*b);
    }
}

void Engine::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    auto set = [&](int row, int col) {
        LayerMask m = LayerMask(1) << col;
        matrix_[std::size_t(row)] = collide ? matrix_[std::size_t(row)] | m : matrix_[std::size_t(row)] & ~m;
    };
    set(a, b);
    set(b, a);
    // Pairs already found passed the old matrix: put everything in again so they are filtered anew.
    for (ColliderSlot* s : colliders_.items())
        if (s && s->objectInWorld) {
            removeObject(*s);
            addObject(*s);
        }
    for (BodySlot* body : unparked_.items())
        if (body && body->inWorld) {
            removeBodyFromWorld(*body);
            addBodyToWorld(*body);
        }
}

} // namespace platform::physics_detail
