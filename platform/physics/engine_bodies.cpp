// Registration: colliders and bodies entering and leaving physics, which body
// each collider moves with, and the compound shape of a body's solids.
#include <algorithm>

#include "platform/core/object.h"
#include "platform/physics/engine.h"
#include "platform/physics/rigidbody.h"

namespace platform::physics_detail {

namespace {

// Keeps the list sorted whatever order colliders attach in, so compound children follow serial
// order too. With 3, 7 and 9 present, 5 goes in before 7.
void insertBySerial(std::vector<ColliderSlot*>& v, ColliderSlot* item) {
    auto it = std::lower_bound(v.begin(), v.end(), item->serial,
                               [](ColliderSlot* x, std::uint64_t s) { return x->serial < s; });
    v.insert(it, item);
}

// Takes the item out of a store in which each item keeps its index: the last one moves into its place.
template <class Slot> void swapRemove(std::vector<std::unique_ptr<Slot>>& store, Slot& item) {
    // With four slots, removing index 1 moves the slot at 3 into place 1 and sets its storeIndex
    // to 1. The store itself keeps no meaningful order.
    auto index = std::size_t(item.storeIndex);
    if (index >= store.size() || store[index].get() != &item) return;
    // Holds the slot until the function returns, so item stays valid while the store is
    // rearranged.
    std::unique_ptr<Slot> owned = std::move(store[index]);
    if (index + 1 != store.size()) {
        store[index] = std::move(store.back());
        store[index]->storeIndex = int(index);
    }
    store.pop_back();
}

} // namespace

// Looks on the object itself first, then up through its parents, so the nearest registered body
// wins. A Rigidbody with a null slot_ is passed over, which lets removeBody hand its colliders to
// the next one up.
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
    s->object = &c.object();
    s->transform = &c.transform();
    s->storeIndex = int(colliderStore_.size());
    s->serial = c.serial();
    c.slot_ = s;
    colliderStore_.push_back(std::move(owned));
    colliders_.insert(s->serial, s);
    attach(*s);
}

// slot_ must stay linked through the first two steps: forgetContacts compares it to tell a
// contact's sides apart. The slot itself is destroyed last, after detach has given a solid's shape
// to the body that may still point at it.
void Engine::removeCollider(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    forgetContacts(*s); // leaving physics ends its contacts without exit reports
    detach(*s);
    c.slot_ = nullptr;
    colliders_.remove(s->serial, s);
    swapRemove(colliderStore_, *s);
}

// Reads shape, trigger flag, layer and pose afresh, then picks a home: a solid with a body joins
// that body's compound, anything else gets its own collision object. Expects a new or detached
// slot, as no earlier list entry is removed here.
void Engine::attach(ColliderSlot& s) {
    Collider& c = *s.collider;
    Transform& t = c.transform();
    Vec3 scale = t.lossyScale();
    s.vanished = isVanishingScale(scale);
    // A mirrored scale of (-2, 1, 1) gives the same shape as (2, 1, 1).
    s.shape = c.shapeFor(glm::abs(scale));
    s.btShape = makeShape(s.shape);
    s.trigger = c.isTrigger;
    s.layer = c.object().layer();
    s.stamp = t.changeStamp();
    s.body = findBody(c.object());
    if (s.body) insertBySerial(s.body->attached, &s);
    if (s.body && !s.trigger) {
        BodySlot& b = *s.body;
        Transform& bt = b.rb->transform();
        // The collider's world centre, seen from the body's position and turned into its axes. For
        // a body at (10, 0, 0) turned 90 degrees about Y, a centre at (12, 0, 0) becomes (0, 0,
        // 2).
        Vec3 rel = glm::inverse(bt.rotation()) * (t.transformPoint(c.center) - bt.position());
        s.local = btTransform(toBt(glm::inverse(bt.rotation()) * t.rotation()), toBt(rel));
        insertBySerial(b.solids, &s);
        markCompoundDirty(b);
    } else {
        addObject(s);
    }
}

void Engine::detach(ColliderSlot& s) {
    if (s.body) {
        std::erase(s.body->attached, &s);
        if (std::find(s.body->solids.begin(), s.body->solids.end(), &s) != s.body->solids.end()) {
            std::erase(s.body->solids, &s);
            markCompoundDirty(*s.body);
            // The body's current shape may still refer to this one, so it lives on with the body
            // until rebuildCompound has switched shapes.
            s.body->retiredShapes.push_back(std::move(s.btShape));
            s.childIndex = -1;
        }
    }
    removeObject(s);
    s.own.reset();
    s.body = nullptr;
}

void Engine::addObject(ColliderSlot& s) {
    if (s.objectInWorld || s.vanished) return;
    if (!s.own) {
        s.own = std::make_unique<btCollisionObject>();
        s.own->setUserIndex(kColliderObject);
        s.own->setUserPointer(&s);
    }
    s.own->setCollisionShape(s.btShape.get());
    s.own->setWorldTransform(colliderWorldTransform(s));
    // A trigger on a body is kinematic because it is moved along with that body; a collider
    // without one is static.
    int flags = s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.own->setCollisionFlags(flags);
    // Bullet refreshes the bounds of active objects only, since forced updates are off. Objects
    // that follow a body must therefore never fall asleep, while static ones start asleep and cost
    // nothing until they move.
    s.own->forceActivationState(s.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    dynamics_->addCollisionObject(s.own.get(), filterGroup(s), btBroadphaseProxy::AllFilter);
    s.objectInWorld = true;
}

void Engine::removeObject(ColliderSlot& s) {
    if (!s.objectInWorld) return;
    dynamics_->removeCollisionObject(s.own.get());
    s.objectInWorld = false;
}

void Engine::addBody(Rigidbody& rb) {
    if (rb.slot_) return;
    auto owned = std::make_unique<BodySlot>();
    BodySlot* b = owned.get();
    b->rb = &rb;
    b->engine = this;
    b->object = &rb.object();
    b->transform = &rb.transform();
    b->storeIndex = int(bodyStore_.size());
    rb.slot_ = b;
    b->order = nextBodyOrder_++;
    bodyStore_.push_back(std::move(owned));
    b->compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->compound.get(), btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserIndex(kBodyObject);
    b->body->setUserPointer(b);
    // Without this flag Bullet would overwrite the body's own gravity with the world's zero vector
    // whenever a dynamic body is added again, as after a compound rebuild.
    b->body->setFlags(b->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->body->forceActivationState(DISABLE_DEACTIVATION);
    b->body->setWorldTransform(poseOf(rb.transform()));
    // Bullet derives a kinematic body's velocity from the gap between these two poses; left at
    // identity, the first step would see a jump from the origin.
    b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    b->written = b->body->getWorldTransform();
    b->stamp = rb.transform().changeStamp();
    b->layer = rb.object().layer();
    if (rb.hasPendingVelocity_) b->body->setLinearVelocity(toBt(rb.pendingVelocity_));
    if (rb.hasPendingAngularVelocity_) b->body->setAngularVelocity(toBt(rb.pendingAngularVelocity_));
    rb.hasPendingVelocity_ = rb.hasPendingAngularVelocity_ = false;
    queueInputs(*b); // forces and moves given before it entered physics
    // Colliders already in physics below this body now move with it.
    for (Collider* c : rb.object().getComponentsInChildren<Collider>())
        if (c->slot_ && findBody(c->object()) == b) {
            // They were static or moved with a body further up; findBody already sees the new body
            // because its slot_ is set above.
            detach(*c->slot_);
            attach(*c->slot_);
        }
    // Done at once, even with no solids: this is also what first places the body, and a body
    // without solids is never marked dirty.
    rebuildCompound(*b);
}

void Engine::removeBody(Rigidbody& rb) {
    BodySlot* b = rb.slot_;
    if (!b) return;
    removeBodyFromWorld(*b);
    // Cleared before the colliders attach again, so that findBody no longer finds this body.
    rb.slot_ = nullptr;
    // Its colliders fall to the next body up, or become static.
    std::vector<ColliderSlot*> moved = b->attached;
    // Works on a copy because detach erases from the body's own attached list.
    for (ColliderSlot* s : moved) {
        detach(*s);
        attach(*s);
    }
    if (b->inputsQueued) std::erase(queuedInputs_, b);
    if (b->parkedMotion) std::erase(parkedMoving_, b);
    // Checked only after the loop, since detaching a solid marks this body dirty again.
    if (b->compoundDirty) std::erase(dirtyCompounds_, b);
    if (b->simulated) simulated_.remove(b->order, b);
    if (b->placed) (b->parked ? parked_ : unparked_).remove(b->order, b);
    swapRemove(bodyStore_, *b);
}

void Engine::queueInputs(BodySlot& b) {
    if (b.inputsQueued) return;
    b.inputsQueued = true;
    queuedInputs_.push_back(&b);
}

void Engine::addBodyToWorld(BodySlot& b) {
    if (b.inWorld) return;
    dynamics_->addRigidBody(b.body.get(), filterGroup(b), btBroadphaseProxy::AllFilter);
    b.inWorld = true;
}

void Engine::removeBodyFromWorld(BodySlot& b) {
    if (!b.inWorld) return;
    dynamics_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void Engine::markCompoundDirty(BodySlot& b) {
    if (b.compoundDirty) return;
    b.compoundDirty = true;
    dirtyCompounds_.push_back(&b);
}

// Goes by the compound's children, not by solids: a kinematic body whose one solid has zero scale
// has no children and is parked. Children must therefore be up to date before the call.
void Engine::placeBody(BodySlot& b) {
    // A kinematic body with nothing solid meets nothing: the dynamics world
    // would only save its state and bound it every step.
    bool parked = b.children.empty() && b.rb->isKinematic;
    if (!b.placed || parked != b.parked) {
        // The old parked flag names the list the body is in now, so it may change only after this
        // removal.
        if (b.placed) (b.parked ? parked_ : unparked_).remove(b.order, &b);
        (parked ? parked_ : unparked_).insert(b.order, &b);
        // A parked body's pose is not followed: catch up with its transform on the way out.
        if (b.placed && b.parked) syncBodyPose(b);
        b.placed = true;
        b.parked = parked;
    }
    b.layer = b.object->layer(); // a parked body's layer is not followed
    if (b.parked) {
        removeBodyFromWorld(b);
        if (!b.body->getLinearVelocity().isZero() || !b.body->getAngularVelocity().isZero())
            trackParkedMotion(b);
    } else {
        addBodyToWorld(b);
    }
    bool simulated = !b.parked && !b.rb->isKinematic;
    if (simulated == b.simulated) return;
    b.simulated = simulated;
    if (simulated)
        simulated_.insert(b.order, &b);
    else
        simulated_.remove(b.order, &b);
}

void Engine::trackParkedMotion(BodySlot& b) {
    if (b.parkedMotion) return;
    b.parkedMotion = true;
    parkedMoving_.push_back(&b);
}

void Engine::rebuildCompound(BodySlot& b) {
    // The shape is swapped while the body is out of the world; placeBody puts it back if it
    // belongs there.
    removeBodyFromWorld(b);
    auto compound = std::make_unique<btCompoundShape>(false, int(b.solids.size()));
    b.children.clear();
    for (ColliderSlot* s : b.solids) {
        s->childIndex = -1;
        // A vanished solid keeps its place in solids but takes no child index. With A, B and C
        // where B has vanished, A is child 0 and C is child 1.
        if (s->vanished) continue;
        s->childIndex = int(b.children.size());
        compound->addChildShape(s->local, s->btShape.get());
        b.children.push_back(s);
    }
    // One collider at the body's origin needs no compound around it (cheaper contacts).
    bool single = b.children.size() == 1 && b.children[0]->local == btTransform::getIdentity();
    b.body->setCollisionShape(single ? b.children[0]->btShape.get()
                                     : static_cast<btCollisionShape*>(compound.get()));
    // The old compound is freed here, and the retired shapes below, only once the body points at
    // its new shape.
    b.compound = std::move(compound);
    b.compoundDirty = false;
    b.retiredShapes.clear();
    b.applied = {}; // mass properties depend on the shape
    placeBody(b);
}

} // namespace platform::physics_detail
