// Queries: overlaps and rays against the colliders in physics, on the poses
// synchronised from the transforms at the moment of asking.
#include <algorithm>

#include "platform/core/object.h"
#include "platform/physics/engine.h"
#include "platform/physics/rigidbody.h"

namespace platform::physics_detail {

// The user index tells which slot type the user pointer holds, so it is tested before each cast.
// For a body, childIndex picks from its children: with three children, 2 gives the third, while -1
// or 3 falls back to the first. A body without children gives null.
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
    // A solid collider on a body takes Bullet's pose of that body, offset by the local pose that
    // syncCollider keeps. Triggers and colliders without a body follow their own transform
    // instead.
    if (s.body && !s.trigger) return s.body->body->getWorldTransform() * s.local;
    const Transform& t = s.collider->transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(s.collider->center)));
}

namespace {

LayerMask bit(int layer) {
    // A layer out of range gives an empty mask, which matches no query, and the shift stays within
    // bounds. Layer 3 gives 8.
    return layer >= 0 && layer < kLayerCount ? LayerMask(1) << layer : 0;
}

// Length of a segment from `from` that leaves the box [lo, hi] behind.
float reachThrough(const btVector3& from, const btVector3& lo, const btVector3& hi) {
    // Takes the farther face on each axis, so no point of the box lies beyond this vector's
    // length. From the origin, with a box from (-1, -1, -1) to (2, 1, 1), far is (2, 1, 1), its
    // length about 2.45 and the result about 3.45.
    btVector3 far(std::max(std::abs(from.x() - lo.x()), std::abs(from.x() - hi.x())),
                  std::max(std::abs(from.y() - lo.y()), std::abs(from.y() - hi.y())),
                  std::max(std::abs(from.z() - lo.z()), std::abs(from.z() - hi.z())));
    return float(far.length()) + 1;
}

} // namespace

std::vector<Collider*> Engine::overlapSphere(Vec3 center, float radius, LayerMask mask) {
    sync();
    std::vector<Collider*> found;
    // Written as a negation so that NaN is turned away along with negative radii.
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
        // Replaces Bullet's own group filter; layers are tested per contact below.
        bool needsCollision(btBroadphaseProxy*) const override { return true; }
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            // The probe may arrive on either side, so the collider and its child index are taken
            // from the other.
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
    dynamics_->contactTest(&probe, cb);
    // A collider touching at several points is pushed once per point. Sorting by serial puts those
    // repeats side by side, which unique needs, and gives the result a fixed order.
    std::sort(found.begin(), found.end(), [](Collider* x, Collider* y) { return x->serial() < y->serial(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// One sync serves the whole batch, and found[i] answers for centers[i]. A zero or negative radius
// is tested as 0.0001.
std::vector<bool> Engine::solidsOverlap(const std::vector<Vec3>& centers, float radius, LayerMask mask) {
    sync();
    std::vector<bool> found(centers.size(), false);
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);

    struct Callback : btCollisionWorld::ContactResultCallback {
        const Engine* engine = nullptr;
        const btCollisionObject* probe = nullptr;
        LayerMask mask = kAllLayers;
        bool hit = false;
        bool needsCollision(btBroadphaseProxy* p) const override {
            if (hit) return false; // one solid is enough
            // Triggers have their own collision objects; skip them before the narrow phase.
            auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
            return !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            bool probeFirst = w0->getCollisionObject() == probe;
            Collider* c = probeFirst ? engine->colliderOf(w1->getCollisionObject(), i1)
                                     : engine->colliderOf(w0->getCollisionObject(), i0);
            if (c && !c->isTrigger && (mask & bit(c->object().layer()))) hit = true;
            return 0;
        }
    };
    for (std::size_t i = 0; i < centers.size(); ++i) {
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centers[i])));
        // Each centre needs a fresh callback: a hit left over from the last one would make
        // needsCollision refuse every candidate.
        Callback cb;
        cb.engine = this;
        cb.probe = &probe;
        cb.mask = mask;
        dynamics_->contactTest(&probe, cb);
        found[i] = cb.hit;
    }
    return found;
}

bool Engine::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, LayerMask mask, bool hitTriggers) {
    sync();
    Vec3 dir = normalizeOrZero(ray.direction);
    if (dir == Vec3(0) || !(maxDistance >= 0)) return false;
    btVector3 from = toBt(ray.origin);
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    // An infinite maxDistance would give no usable end point, so the segment is cut where it has
    // left the broadphase bounds. With maxDistance 100 and a reach of 30, length is 30.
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
            // For a compound shape Bullet passes the child's index in m_triangleIndex, which lets
            // colliderOf name the collider that was hit.
            int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = engine->colliderOf(r.m_collisionObject, index);
            // Returning the unchanged fraction leaves the ray as long as it was, so a filtered
            // collider does not hide those behind it.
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
    dynamics_->rayTest(from, to, cb);
    if (!cb.best) return false;
    hit.collider = cb.best;
    // The fraction is of the shortened segment, not of maxDistance: 0.25 of a length of 20 is 5.
    hit.distance = float(cb.m_closestHitFraction) * length;
    hit.point = ray.origin + dir * hit.distance;
    hit.normal = normalizeOrZero(fromBt(cb.normal));
    return true;
}

void Engine::syncForQuery(ColliderSlot& s) {
    // This collider and the body it moves with; nothing else the ray could meet.
    if (s.body) syncBodyPose(*s.body);
    // A changed isTrigger makes syncCollider detach and attach the slot, so s.body is read again
    // afterwards and its pose brought up to date before a dirty compound is rebuilt.
    syncCollider(s);
    if (!s.body) return;
    syncBodyPose(*s.body);
    if (s.body->compoundDirty) rebuildCompound(*s.body);
}

// Tests this collider alone, with no layer mask or trigger filter, and leaves hit untouched when
// it returns false.
bool Engine::raycastOne(const Collider& c, const Ray& ray, float maxDistance, RaycastHit& hit) {
    ColliderSlot* s = c.slot_;
    if (!s) return false;
    syncForQuery(*s);
    if (s->vanished || !s->btShape) return false;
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
        s->body && !s->trigger ? static_cast<const btCollisionObject*>(s->body->body.get()) : s->own.get();
    if (!owner) return false;
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // Passing the collider's own shape and pose, not the body's compound, keeps its siblings on
    // the same body out of the test.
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
