// The fixed step: transforms set by the game are synchronised into Bullet,
// body settings and inputs applied, the world stepped once, poses written
// back to the transforms, then the contact reports.
#include <algorithm>
#include <cmath>

#include "platform/core/console.h"
#include "platform/core/object.h"
#include "platform/physics/engine.h"
#include "platform/physics/rigidbody.h"

namespace platform::physics_detail {

namespace {

constexpr float kPoseTolerance = 1e-5f;

bool nearlyEqual(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < kPoseTolerance * kPoseTolerance &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1) < kPoseTolerance;
}

// Bullet's damping scales velocity by (1 - d)^step; pick d so one step scales it by (1 - drag × step).
float dampingFor(float drag, float step) {
    if (drag <= 0 || step <= 0) return 0;
    float perStep = 1 - drag * step;
    if (perStep <= 0) return 1;
    return std::clamp(1 - std::pow(perStep, 1 / step), 0.0f, 1.0f);
}

} // namespace

void Engine::syncBodyPose(BodySlot& b) {
    Transform& t = *b.transform;
    if (b.inWorld && b.object->layer() != b.layer) {
        removeBodyFromWorld(b);
        b.layer = b.object->layer();
        addBodyToWorld(b);
    }
    // Someone set the transform: teleport.
    if (t.changeStamp() != b.stamp) {
        btTransform pose = poseOf(t);
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        b.written = pose;
        b.stamp = t.changeStamp();
        if (b.inWorld) dynamics_->updateSingleAabb(b.body.get());
    }
}

void Engine::sync() {
    colliders_.compact();
    parked_.compact();
    unparked_.compact();
    for (BodySlot* b : unparked_.items())
        if (b) syncBodyPose(*b);
    // A parked body's pose matters only when it moves: when it has a move to
    // apply, is still moving, or leaves the park (placeBody).
    for (BodySlot* b : queuedInputs_)
        if (b->parked) syncBodyPose(*b);
    for (BodySlot* b : parkedMoving_)
        if (b->parked) syncBodyPose(*b);
    for (ColliderSlot* s : colliders_.items())
        if (s) syncCollider(*s);
    if (dirtyCompounds_.empty()) return;
    std::vector<BodySlot*> dirty = std::move(dirtyCompounds_);
    dirtyCompounds_.clear();
    std::sort(dirty.begin(), dirty.end(), [](BodySlot* x, BodySlot* y) { return x->order < y->order; });
    for (BodySlot* b : dirty)
        if (b->compoundDirty) rebuildCompound(*b);
}

void Engine::syncCollider(ColliderSlot& s) {
    Collider& c = *s.collider;
    Transform& t = *s.transform;
    if (c.isTrigger != s.trigger) {
        detach(s);
        attach(s);
        return;
    }
    Vec3 scale = t.lossyScale();
    bool vanished = isVanishingScale(scale);
    ColliderShape shape = c.shapeFor(glm::abs(scale));
    bool shapeChanged = !(shape == s.shape);
    int layer = s.object->layer();

    if (s.body && !s.trigger) {
        BodySlot& b = *s.body;
        Transform& bt = *b.transform;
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
            markCompoundDirty(b);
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
        if (s.own) s.own->setWorldTransform(colliderWorldTransform(s));
        if (s.objectInWorld) dynamics_->updateSingleAabb(s.own.get());
    }
}

void Engine::applySettings(float step) {
    // A parked body meets nothing and is moved only by the game: its settings
    // wait until it leaves the park (a rebuild or a switch to dynamic applies
    // them all). The others' settings are applied in registration order.
    parked_.compact();
    unparked_.compact();
    std::vector<BodySlot*> due;
    for (BodySlot* b : parked_.items())
        if (b && !b->rb->isKinematic) due.push_back(b);
    if (!due.empty()) {
        std::vector<BodySlot*> merged;
        std::merge(unparked_.items().begin(), unparked_.items().end(), due.begin(), due.end(),
                   std::back_inserter(merged), [](BodySlot* x, BodySlot* y) { return x->order < y->order; });
        due = std::move(merged);
    } else {
        due = unparked_.items();
    }
    for (BodySlot* b : due)
        if (b) applySettings(*b, step);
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
    want.gravityVector = gravity_;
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
        placeBody(b);
    }
    body.setGravity(want.gravity && !want.kinematic ? toBt(gravity_) : btVector3(0, 0, 0));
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
        if (b.parked && (rb.hasMove_ || rb.hasTurn_)) trackParkedMotion(b);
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

void Engine::writeBack(BodySlot& b) {
    const btTransform& w = b.body->getWorldTransform();
    if (!(w.getOrigin() == b.written.getOrigin() && w.getRotation() == b.written.getRotation())) {
        b.transform->setPositionAndRotation(fromBt(w.getOrigin()), fromBt(w.getRotation()));
        b.written = w;
    }
    b.stamp = b.transform->changeStamp();
}

void Engine::step(float dt) {
    sync();
    applySettings(dt);
    // Only bodies given forces, moves or velocities since the last step have inputs to apply.
    std::vector<BodySlot*> queued = std::move(queuedInputs_);
    queuedInputs_.clear();
    std::vector<BodySlot*> movedKinematic;
    for (BodySlot* b : queued) {
        b->inputsQueued = false;
        if (b->rb->isKinematic && (b->rb->hasMove_ || b->rb->hasTurn_)) movedKinematic.push_back(b);
        applyInputs(*b, dt);
    }
    dynamics_->stepSimulation(dt, 0, dt);
    stepParked(dt);
    for (BodySlot* b : queued)
        if (b->restoreVelocity) {
            b->restoreVelocity = false;
            b->body->setLinearVelocity(b->savedVelocity);
            b->body->setAngularVelocity(b->savedAngularVelocity);
            b->body->setGravity(b->applied.gravity && !b->applied.kinematic ? toBt(gravity_)
                                                                            : btVector3(0, 0, 0));
            b->body->setDamping(dampingFor(b->applied.drag, dt), b->body->getAngularDamping());
        }
    // Poses change only for the bodies the simulation moves and the kinematic
    // ones the game moved: those are written back, in registration order.
    std::sort(movedKinematic.begin(), movedKinematic.end(),
              [](BodySlot* x, BodySlot* y) { return x->order < y->order; });
    std::vector<BodySlot*> moving;
    simulated_.compact();
    std::merge(simulated_.items().begin(), simulated_.items().end(), movedKinematic.begin(),
               movedKinematic.end(), std::back_inserter(moving),
               [](BodySlot* x, BodySlot* y) { return x->order < y->order; });
    moving.erase(std::unique(moving.begin(), moving.end()), moving.end());
    for (BodySlot* b : moving)
        if (b->inWorld || b->parked) writeBack(*b);
    report(collectContacts());
}

void Engine::stepParked(float dt) {
    // What the dynamics world does for its kinematic bodies: the velocity is the
    // last move over the step. A body drops off the list once it stands still.
    std::size_t kept = 0;
    for (BodySlot* b : parkedMoving_) {
        if (b->parked) {
            b->body->saveKinematicState(dt);
            if (!b->body->getLinearVelocity().isZero() || !b->body->getAngularVelocity().isZero()) {
                parkedMoving_[kept++] = b;
                continue;
            }
        }
        b->parkedMotion = false;
    }
    parkedMoving_.resize(kept);
}

} // namespace platform::physics_detail
