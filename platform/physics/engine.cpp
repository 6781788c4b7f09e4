#include "platform/physics/engine.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

#include "platform/core/console.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

namespace platform::physics_detail {

namespace {

// Solid contacts within this gap still count as touching, so resting bodies do not flicker.
constexpr float kSolidSlop = 0.01f;
constexpr float kZeroScale = 1e-6f;
constexpr float kPoseTolerance = 1e-5f;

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

bool nearlyEqual(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < kPoseTolerance * kPoseTolerance &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1) < kPoseTolerance;
}

btTransform poseOf(const Transform& t) {
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

// Bullet's damping scales velocity by (1 - d)^step; pick d so one step scales it by (1 - drag × step).
float dampingFor(float drag, float step) {
    if (drag <= 0 || step <= 0) return 0;
    float perStep = 1 - drag * step;
    if (perStep <= 0) return 1;
    return std::clamp(1 - std::pow(perStep, 1 / step), 0.0f, 1.0f);
}

void insertBySerial(std::vector<ColliderSlot*>& v, ColliderSlot* item, std::uint64_t serial) {
    auto it = std::lower_bound(v.begin(), v.end(), serial,
                               [](ColliderSlot* x, std::uint64_t s) { return x->collider->serial() < s; });
    v.insert(it, item);
}

} // namespace

namespace {

// A proxy's filter group carries what the pair filter needs, so it reads no
// user data for the many pairs it sees each step: the layer in the low bits, then flags.
constexpr int kLayerBits = 0x1f;
constexpr int kStaticBit = 1 << 8; // a collider with no body
constexpr int kTriggerBit = 1 << 9;
constexpr int kOwnedBit = 1 << 10; // a collider object that moves with a body (its triggers)
constexpr int kOursBit = 1 << 11;

int layerBits(int layer) {
    return layer >= 0 && layer < kLayerCount ? layer : 0;
}

int filterGroup(const ColliderSlot& s) {
    return layerBits(s.layer) | kOursBit | (s.body ? kOwnedBit : kStaticBit) | (s.trigger ? kTriggerBit : 0);
}
int filterGroup(const BodySlot& b) {
    return layerBits(b.layer) | kOursBit;
}

BodySlot* bodyOf(const btBroadphaseProxy* p) {
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(o->getUserPointer())->body;
    if (o->getUserIndex() == kBodyObject) return static_cast<BodySlot*>(o->getUserPointer());
    return nullptr;
}

} // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    int ga = a->m_collisionFilterGroup, gb = b->m_collisionFilterGroup;
    if (!(ga & gb & kOursBit)) return true;
    if (ga & gb & kStaticBit) return false;  // static meets static: nothing to report or solve
    if (ga & gb & kTriggerBit) return false; // two triggers report nothing
    if (!engine->layersCollide(ga & kLayerBits, gb & kLayerBits)) return false;
    if ((ga | gb) & kOwnedBit) return bodyOf(a) != bodyOf(b); // a body's trigger and the body itself
    return true;
}

Engine::Engine(World& w) : world(w) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         config.get());
    filter.engine = this;
    dynamics->getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders update their bounds only when they move.
    dynamics->setForceUpdateAllAabbs(false);
    dynamics->setGravity(btVector3(0, 0, 0)); // each body carries its own gravity
    matrix.fill(kAllLayers);
}

Engine::~Engine() {
    for (auto& s : colliderStore) {
        if (s->collider) s->collider->slot_ = nullptr;
        removeObject(*s);
    }
    for (auto& b : bodyStore) {
        if (b->rb) b->rb->slot_ = nullptr;
        removeBodyFromWorld(*b);
    }
}

// ---- registration ----

BodySlot* Engine::findBody(Object& o) const {
    for (Object* p = &o; p; p = p->transform().parent() ? &p->transform().parent()->object() : nullptr)
        for (auto& c : p->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->slot_) return rb->slot_;
    return nullptr;
}

void Engine::addCollider(Collider& c) {
    if (c.slot_) return;
    auto owned = std::make_unique<ColliderSlot>();
    ColliderSlot* s = owned.get();
    s->collider = &c;
    c.slot_ = s;
    colliderStore.push_back(std::move(owned));
    insertBySerial(colliders, s, c.serial());
    attach(*s);
}

void Engine::removeCollider(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    detach(*s);
    c.slot_ = nullptr;
    // Leaving physics ends its contacts without exit reports.
    std::erase_if(touching, [&](const Contact& k) { return k.a == &c || k.b == &c; });
    std::erase(colliders, s);
    std::erase_if(colliderStore, [&](auto& p) { return p.get() == s; });
}

void Engine::attach(ColliderSlot& s) {
    Collider& c = *s.collider;
    Transform& t = c.transform();
    Vec3 scale = t.lossyScale();
    s.vanished =
        std::abs(scale.x) < kZeroScale || std::abs(scale.y) < kZeroScale || std::abs(scale.z) < kZeroScale;
    s.shape = c.shapeFor(glm::abs(scale));
    s.btShape = makeShape(s.shape);
    s.trigger = c.isTrigger;
    s.layer = c.object().layer();
    s.stamp = t.changeStamp();
    s.body = findBody(c.object());
    if (s.body && !s.trigger) {
        BodySlot& b = *s.body;
        Transform& bt = b.rb->transform();
        Vec3 rel = glm::inverse(bt.rotation()) * (t.transformPoint(c.center) - bt.position());
        s.local = btTransform(toBt(glm::inverse(bt.rotation()) * t.rotation()), toBt(rel));
        insertBySerial(b.solids, &s, c.serial());
        b.compoundDirty = true;
    } else {
        addObject(s);
    }
}

void Engine::detach(ColliderSlot& s) {
    if (s.body && std::find(s.body->solids.begin(), s.body->solids.end(), &s) != s.body->solids.end()) {
        std::erase(s.body->solids, &s);
        s.body->compoundDirty = true;
        s.body->retiredShapes.push_back(std::move(s.btShape));
        s.childIndex = -1;
    }
    removeObject(s);
    s.object.reset();
    s.body = nullptr;
}

void Engine::addObject(ColliderSlot& s) {
    if (s.objectInWorld || s.vanished) return;
    if (!s.object) {
        s.object = std::make_unique<btCollisionObject>();
        s.object->setUserIndex(kColliderObject);
        s.object->setUserPointer(&s);
    }
    s.object->setCollisionShape(s.btShape.get());
    s.object->setWorldTransform(colliderWorldTransform(s));
    int flags = s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    s.object->forceActivationState(s.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    dynamics->addCollisionObject(s.object.get(), filterGroup(s), btBroadphaseProxy::AllFilter);
    s.objectInWorld = true;
}

void Engine::removeObject(ColliderSlot& s) {
    if (!s.objectInWorld) return;
    dynamics->removeCollisionObject(s.object.get());
    s.objectInWorld = false;
}

void Engine::addBody(Rigidbody& rb) {
    if (rb.slot_) return;
    auto owned = std::make_unique<BodySlot>();
    BodySlot* b = owned.get();
    b->rb = &rb;
    rb.slot_ = b;
    bodyStore.push_back(std::move(owned));
    bodies.push_back(b); // bodies are few; order of registration is stable
    b->compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->compound.get(), btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserIndex(kBodyObject);
    b->body->setUserPointer(b);
    b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->body->forceActivationState(DISABLE_DEACTIVATION);
    b->body->setWorldTransform(poseOf(rb.transform()));
    b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    b->written = b->body->getWorldTransform();
    b->stamp = rb.transform().changeStamp();
    b->layer = rb.object().layer();
    if (rb.hasPendingVelocity_) b->body->setLinearVelocity(toBt(rb.pendingVelocity_));
    if (rb.hasPendingAngularVelocity_) b->body->setAngularVelocity(toBt(rb.pendingAngularVelocity_));
    rb.hasPendingVelocity_ = rb.hasPendingAngularVelocity_ = false;
    // Colliders already in physics below this body now move with it.
    for (Collider* c : rb.object().getComponentsInChildren<Collider>())
        if (c->slot_ && findBody(c->object()) == b) {
            detach(*c->slot_);
            attach(*c->slot_);
        }
    rebuildCompound(*b);
}

void Engine::removeBody(Rigidbody& rb) {
    BodySlot* b = rb.slot_;
    if (!b) return;
    removeBodyFromWorld(*b);
    rb.slot_ = nullptr;
    // Its colliders fall to the next body up, or become static.
    std::vector<ColliderSlot*> moved;
    for (ColliderSlot* s : colliders)
        if (s->body == b) moved.push_back(s);
    for (ColliderSlot* s : moved) {
        detach(*s);
        attach(*s);
    }
    std::erase(bodies, b);
    std::erase_if(bodyStore, [&](auto& p) { return p.get() == b; });
}

void Engine::addBodyToWorld(BodySlot& b) {
    if (b.inWorld) return;
    dynamics->addRigidBody(b.body.get(), filterGroup(b), btBroadphaseProxy::AllFilter);
    b.inWorld = true;
}

void Engine::removeBodyFromWorld(BodySlot& b) {
    if (!b.inWorld) return;
    dynamics->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void Engine::rebuildCompound(BodySlot& b) {
    removeBodyFromWorld(b);
    auto compound = std::make_unique<btCompoundShape>(false, int(b.solids.size()));
    b.children.clear();
    for (ColliderSlot* s : b.solids) {
        s->childIndex = -1;
        if (s->vanished) continue;
        s->childIndex = int(b.children.size());
        compound->addChildShape(s->local, s->btShape.get());
        b.children.push_back(s);
    }
    // One collider at the body's origin needs no compound around it (cheaper contacts).
    bool single = b.children.size() == 1 && b.children[0]->local == btTransform::getIdentity();
    b.body->setCollisionShape(single ? b.children[0]->btShape.get()
                                     : static_cast<btCollisionShape*>(compound.get()));
    b.compound = std::move(compound);
    b.compoundDirty = false;
    b.retiredShapes.clear();
    b.applied = {}; // mass properties depend on the shape
    addBodyToWorld(b);
}

// ---- per step ----

void Engine::sync() {
    for (BodySlot* b : bodies) {
        Rigidbody& rb = *b->rb;
        Transform& t = rb.transform();
        if (rb.object().layer() != b->layer) {
            removeBodyFromWorld(*b);
            b->layer = rb.object().layer();
            addBodyToWorld(*b);
        }
        // Someone set the transform: teleport.
        if (t.changeStamp() != b->stamp) {
            btTransform pose = poseOf(t);
            b->body->setWorldTransform(pose);
            b->body->setInterpolationWorldTransform(pose);
            b->written = pose;
            b->stamp = t.changeStamp();
            if (b->inWorld) dynamics->updateSingleAabb(b->body.get());
        }
    }
    for (ColliderSlot* s : colliders) syncCollider(*s);
    for (BodySlot* b : bodies)
        if (b->compoundDirty) rebuildCompound(*b);
}

void Engine::syncCollider(ColliderSlot& s) {
    Collider& c = *s.collider;
    Transform& t = c.transform();
    if (c.isTrigger != s.trigger) {
        detach(s);
        attach(s);
        return;
    }
    Vec3 scale = t.lossyScale();
    bool vanished =
        std::abs(scale.x) < kZeroScale || std::abs(scale.y) < kZeroScale || std::abs(scale.z) < kZeroScale;
    ColliderShape shape = c.shapeFor(glm::abs(scale));
    bool shapeChanged = !(shape == s.shape);
    int layer = c.object().layer();

    if (s.body && !s.trigger) {
        BodySlot& b = *s.body;
        Transform& bt = b.rb->transform();
        btTransform local;
        if (&bt == &t) {
            local = btTransform(btQuaternion::getIdentity(), toBt(c.center * scale));
        } else {
            Quat inv = glm::inverse(bt.rotation());
            local = btTransform(toBt(inv * t.rotation()),
                                toBt(inv * (t.transformPoint(c.center) - bt.position())));
        }
        if (shapeChanged || vanished != s.vanished || !nearlyEqual(local, s.local)) {
            if (shapeChanged) {
                s.shape = shape;
                b.retiredShapes.push_back(std::move(s.btShape));
                s.btShape = makeShape(shape);
            }
            s.vanished = vanished;
            s.local = local;
            b.compoundDirty = true;
        }
        s.layer = layer;
        return;
    }

    if (shapeChanged || vanished != s.vanished || layer != s.layer) {
        removeObject(s);
        if (shapeChanged) {
            s.shape = shape;
            s.btShape = makeShape(shape);
        }
        s.vanished = vanished;
        s.layer = layer;
        s.stamp = t.changeStamp();
        addObject(s);
        return;
    }
    if (t.changeStamp() != s.stamp) {
        s.stamp = t.changeStamp();
        if (s.object) s.object->setWorldTransform(colliderWorldTransform(s));
        if (s.objectInWorld) dynamics->updateSingleAabb(s.object.get());
    }
}

void Engine::applySettings(BodySlot& b, float step) {
    Rigidbody& rb = *b.rb;
    BodySettings want;
    want.mass = rb.mass;
    want.drag = rb.drag;
    want.angularDrag = rb.angularDrag;
    want.step = step;
    want.kinematic = rb.isKinematic;
    want.gravity = rb.useGravity;
    want.gravityVector = gravity;
    want.freeze = {rb.freezePositionX, rb.freezePositionY, rb.freezePositionZ,
                   rb.freezeRotationX, rb.freezeRotationY, rb.freezeRotationZ};
    if (want == b.applied) return;
    btRigidBody& body = *b.body;
    bool shapeOrMass =
        want.kinematic != b.applied.kinematic || want.mass != b.applied.mass || b.applied.mass < 0;
    if (shapeOrMass) {
        removeBodyFromWorld(b);
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (want.kinematic) {
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            body.setCollisionFlags(flags);
            float mass = rb.mass;
            if (!(mass > 0)) {
                if (!b.warnedMass)
                    Console::error("physics: body '" + rb.object().path() + "' has mass " +
                                   std::to_string(rb.mass) + "; using 0.0001");
                b.warnedMass = true;
                mass = 0.0001f;
            }
            btVector3 inertia(0, 0, 0);
            if (!b.children.empty()) b.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
            if (inertia.x() <= 0 || inertia.y() <= 0 || inertia.z() <= 0) {
                float i = 0.4f * mass * 0.25f; // a solid ball of radius 0.5
                inertia = btVector3(i, i, i);
            }
            body.setMassProps(mass, inertia);
        }
        body.updateInertiaTensor();
        body.forceActivationState(DISABLE_DEACTIVATION);
        addBodyToWorld(b);
    }
    body.setGravity(want.gravity && !want.kinematic ? toBt(gravity) : btVector3(0, 0, 0));
    body.setDamping(dampingFor(rb.drag, step), dampingFor(rb.angularDrag, step));
    body.setLinearFactor(btVector3(want.freeze[0] ? 0 : 1, want.freeze[1] ? 0 : 1, want.freeze[2] ? 0 : 1));
    body.setAngularFactor(btVector3(want.freeze[3] ? 0 : 1, want.freeze[4] ? 0 : 1, want.freeze[5] ? 0 : 1));
    b.applied = want;
}

void Engine::applyInputs(BodySlot& b, float step) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    if (rb.hasPendingVelocity_ && !rb.isKinematic) body.setLinearVelocity(toBt(rb.pendingVelocity_));
    if (rb.hasPendingAngularVelocity_ && !rb.isKinematic)
        body.setAngularVelocity(toBt(rb.pendingAngularVelocity_));
    rb.hasPendingVelocity_ = rb.hasPendingAngularVelocity_ = false;

    btTransform pose = body.getWorldTransform();
    if (rb.hasTurn_) {
        // Turns set the rotation directly, so bodies with frozen rotation still turn.
        pose.setRotation(toBt(glm::normalize(rb.turnTarget_)));
        body.setWorldTransform(pose);
        if (!rb.isKinematic) body.setInterpolationWorldTransform(pose);
    }
    if (rb.isKinematic) {
        if (rb.hasMove_) {
            pose.setOrigin(toBt(rb.moveTarget_));
            body.setWorldTransform(pose); // the step derives the velocity from the move
        }
    } else {
        body.applyCentralForce(toBt(rb.force_));
        body.applyTorque(toBt(rb.torque_));
        body.applyCentralImpulse(toBt(rb.impulse_));
        body.applyTorqueImpulse(toBt(rb.angularImpulse_));
        if (rb.hasMove_) {
            // Reach the target in this step, colliding on the way, then keep the body's own velocity.
            b.restoreVelocity = true;
            b.savedVelocity = body.getLinearVelocity();
            b.savedAngularVelocity = body.getAngularVelocity();
            body.setLinearVelocity((toBt(rb.moveTarget_) - pose.getOrigin()) / step);
            body.setGravity(btVector3(0, 0, 0));
            body.setDamping(0, body.getAngularDamping());
        }
    }
    rb.force_ = rb.torque_ = rb.impulse_ = rb.angularImpulse_ = Vec3(0);
    rb.hasMove_ = rb.hasTurn_ = false;
}

void Engine::step(float dt) {
    lastStep = dt;
    sync();
    for (BodySlot* b : bodies) {
        applySettings(*b, dt);
        applyInputs(*b, dt);
    }
    dynamics->stepSimulation(dt, 0, dt);
    for (BodySlot* b : bodies)
        if (b->restoreVelocity) {
            b->restoreVelocity = false;
            b->body->setLinearVelocity(b->savedVelocity);
            b->body->setAngularVelocity(b->savedAngularVelocity);
            b->body->setGravity(b->applied.gravity && !b->applied.kinematic ? toBt(gravity)
                                                                            : btVector3(0, 0, 0));
            b->body->setDamping(dampingFor(b->applied.drag, dt), b->body->getAngularDamping());
        }
    writeBack();
    report(collectContacts());
}

void Engine::writeBack() {
    for (BodySlot* b : bodies) {
        if (!b->inWorld) continue;
        const btTransform& w = b->body->getWorldTransform();
        if (!(w.getOrigin() == b->written.getOrigin() && w.getRotation() == b->written.getRotation())) {
            b->rb->transform().setPositionAndRotation(fromBt(w.getOrigin()), fromBt(w.getRotation()));
            b->written = w;
        }
        b->stamp = b->rb->transform().changeStamp();
    }
}

Collider* Engine::colliderOf(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderObject)
        return static_cast<ColliderSlot*>(o->getUserPointer())->collider;
    if (o->getUserIndex() == kBodyObject) {
        auto* b = static_cast<BodySlot*>(o->getUserPointer());
        if (b->children.empty()) return nullptr;
        if (childIndex >= 0 && std::size_t(childIndex) < b->children.size())
            return b->children[std::size_t(childIndex)]->collider;
        return b->children.front()->collider;
    }
    return nullptr;
}

btTransform Engine::colliderWorldTransform(const ColliderSlot& s) const {
    if (s.body && !s.trigger) return s.body->body->getWorldTransform() * s.local;
    const Transform& t = s.collider->transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(s.collider->center)));
}

namespace {
bool isCompound(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyObject &&
           static_cast<BodySlot*>(o->getUserPointer())->children.size() > 1;
}
} // namespace

std::vector<Contact> Engine::collectContacts() {
    std::vector<Contact> now;
    int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        bool trigger =
            (oa->getCollisionFlags() | ob->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        float slop = trigger ? 0.0f : kSolidSlop;
        // Only a body with several colliders needs each point's child index; otherwise one point will do.
        bool perPoint = isCompound(oa) || isCompound(ob);
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > slop) continue;
            Collider* ca = colliderOf(oa, p.m_index0);
            Collider* cb = colliderOf(ob, p.m_index1);
            if (!perPoint) j = points;
            if (!ca || !cb || ca == cb) continue;
            Contact k;
            k.trigger = ca->isTrigger || cb->isTrigger;
            k.point = fromBt(p.getPositionWorldOnB());
            k.normalOnB = fromBt(p.m_normalWorldOnB);
            if (ca->serial() > cb->serial()) {
                std::swap(ca, cb);
                k.point = fromBt(p.getPositionWorldOnA());
                k.normalOnB = -k.normalOnB;
            }
            k.a = ca;
            k.b = cb;
            k.serialA = ca->serial();
            k.serialB = cb->serial();
            now.push_back(k);
        }
    }
    std::stable_sort(now.begin(), now.end());
    now.erase(
        std::unique(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.samePair(y); }),
        now.end());
    return now;
}

namespace {

enum class Report { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

struct Event {
    Report kind;
    Ref<Collider> a, b;
    Contact contact;
};

Vec3 velocityOf(Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->velocity() : Vec3(0);
}

// Hands one side its report: behaviours on the collider's object, then on its body's object.
void deliver(Report kind, Collider& self, Collider& other, const Contact& k, bool selfIsA) {
    // Reports never nest, so one list serves every delivery.
    static std::vector<Ref<Component>> targets;
    targets.clear();
    for (auto& c : self.object().components()) targets.push_back(Ref<Component>(c.get()));
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->object() != &self.object())
        for (auto& c : rb->object().components()) targets.push_back(Ref<Component>(c.get()));
    Ref<Collider> otherRef(&other);
    Collision collision;
    if (kind == Report::CollisionEnter || kind == Report::CollisionExit) {
        collision.collider = &other;
        collision.rigidbody = other.attachedRigidbody();
        if (kind == Report::CollisionEnter) {
            collision.point = k.point;
            collision.normal = selfIsA ? k.normalOnB : -k.normalOnB;
        }
        collision.relativeVelocity = velocityOf(other) - velocityOf(self);
    }
    for (auto& t : targets) {
        Component* c = t.get();
        if (!c || !otherRef || !other.inPhysics() || !c->isActiveAndEnabled()) continue;
        switch (kind) {
        case Report::TriggerEnter:
            c->onTriggerEnter(other);
            break;
        case Report::TriggerStay:
            c->onTriggerStay(other);
            break;
        case Report::TriggerExit:
            c->onTriggerExit(other);
            break;
        case Report::CollisionEnter:
            c->onCollisionEnter(collision);
            break;
        case Report::CollisionExit:
            c->onCollisionExit(collision);
            break;
        }
    }
}

} // namespace

void Engine::report(const std::vector<Contact>& now) {
    std::vector<Event> exits, enters, stays;
    std::size_t i = 0, j = 0;
    while (i < touching.size() || j < now.size()) {
        if (j == now.size() || (i < touching.size() && touching[i] < now[j])) {
            const Contact& k = touching[i++];
            exits.push_back({k.trigger ? Report::TriggerExit : Report::CollisionExit, k.a, k.b, k});
        } else if (i == touching.size() || now[j] < touching[i]) {
            const Contact& k = now[j++];
            enters.push_back({k.trigger ? Report::TriggerEnter : Report::CollisionEnter, k.a, k.b, k});
        } else {
            const Contact& k = now[j++];
            ++i;
            if (k.trigger) stays.push_back({Report::TriggerStay, k.a, k.b, k});
        }
    }
    touching = now;
    for (auto* group : {&exits, &enters, &stays})
        for (Event& e : *group) {
            // A handler may have taken either side out of physics: it then reports nothing more.
            Collider* a = e.a.get();
            Collider* b = e.b.get();
            if (!a || !b || !a->inPhysics() || !b->inPhysics()) continue;
            deliver(e.kind, *a, *b, e.contact, true);
            a = e.a.get();
            b = e.b.get();
            if (!a || !b || !a->inPhysics() || !b->inPhysics()) continue;
            deliver(e.kind, *b, *a, e.contact, false);
        }
}

// ---- queries ----

namespace {

LayerMask bit(int layer) {
    return layer >= 0 && layer < kLayerCount ? LayerMask(1) << layer : 0;
}

// Length of a segment from `from` that leaves the box [lo, hi] behind.
float reachThrough(const btVector3& from, const btVector3& lo, const btVector3& hi) {
    btVector3 far(std::max(std::abs(from.x() - lo.x()), std::abs(from.x() - hi.x())),
                  std::max(std::abs(from.y() - lo.y()), std::abs(from.y() - hi.y())),
                  std::max(std::abs(from.z() - lo.z()), std::abs(from.z() - hi.z())));
    return float(far.length()) + 1;
}

} // namespace

std::vector<Collider*> Engine::overlapSphere(Vec3 center, float radius, LayerMask mask) {
    sync();
    std::vector<Collider*> found;
    if (!(radius >= 0)) return found;
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        const Engine* engine = nullptr;
        const btCollisionObject* probe = nullptr;
        LayerMask mask = kAllLayers;
        std::vector<Collider*>* found = nullptr;
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            bool probeFirst = w0->getCollisionObject() == probe;
            Collider* c = probeFirst ? engine->colliderOf(w1->getCollisionObject(), i1)
                                     : engine->colliderOf(w0->getCollisionObject(), i0);
            if (c && (mask & bit(c->object().layer()))) found->push_back(c);
            return 0;
        }
    } cb;
    cb.engine = this;
    cb.probe = &probe;
    cb.mask = mask;
    cb.found = &found;
    dynamics->contactTest(&probe, cb);
    std::sort(found.begin(), found.end(), [](Collider* x, Collider* y) { return x->serial() < y->serial(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

bool Engine::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, LayerMask mask, bool hitTriggers) {
    sync();
    Vec3 dir = normalizeOrZero(ray.direction);
    if (dir == Vec3(0) || !(maxDistance >= 0)) return false;
    btVector3 from = toBt(ray.origin);
    btVector3 lo, hi;
    broadphase->getBroadphaseAabb(lo, hi);
    float length = std::min(maxDistance, reachThrough(from, lo, hi));
    if (!(length > 0)) return false;
    btVector3 to = from + toBt(dir) * length;

    struct Callback : btCollisionWorld::RayResultCallback {
        const Engine* engine = nullptr;
        LayerMask mask = kAllLayers;
        bool triggers = true;
        Collider* best = nullptr;
        btVector3 normal{0, 0, 0};
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = engine->colliderOf(r.m_collisionObject, index);
            if (!c || !(mask & bit(c->object().layer())) || (!triggers && c->isTrigger))
                return m_closestHitFraction;
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } cb;
    cb.engine = this;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    dynamics->rayTest(from, to, cb);
    if (!cb.best) return false;
    hit.collider = cb.best;
    hit.distance = float(cb.m_closestHitFraction) * length;
    hit.point = ray.origin + dir * hit.distance;
    hit.normal = normalizeOrZero(fromBt(cb.normal));
    return true;
}

bool Engine::raycastOne(const Collider& c, const Ray& ray, float maxDistance, RaycastHit& hit) {
    sync();
    ColliderSlot* s = c.slot_;
    if (!s || s->vanished || !s->btShape) return false;
    Vec3 dir = normalizeOrZero(ray.direction);
    if (dir == Vec3(0) || !(maxDistance >= 0)) return false;
    btTransform pose = colliderWorldTransform(*s);
    btVector3 lo, hi;
    s->btShape->getAabb(pose, lo, hi);
    btVector3 from = toBt(ray.origin);
    float length = std::min(maxDistance, reachThrough(from, lo, hi));
    if (!(length > 0)) return false;
    btVector3 to = from + toBt(dir) * length;
    const btCollisionObject* owner =
        s->body && !s->trigger ? static_cast<const btCollisionObject*>(s->body->body.get()) : s->object.get();
    if (!owner) return false;
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to),
                                    const_cast<btCollisionObject*>(owner), s->btShape.get(), pose, cb);
    if (!cb.hasHit()) return false;
    hit.collider = const_cast<Collider*>(&c);
    hit.distance = float(cb.m_closestHitFraction) * length;
    hit.point = ray.origin + dir * hit.distance;
    hit.normal = normalizeOrZero(fromBt(cb.m_hitNormalWorld));
    return true;
}

} // namespace platform::physics_detail
