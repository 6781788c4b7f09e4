/*
 * Holds what game code asks of a body until the engine's next step. Setters store velocities, move
 * targets and summed forces in the component, then inputsChanged queues the body's slot with the
 * engine. The velocity getters prefer a waiting value to the simulated one, so a value reads back
 * as soon as it is set. Without a slot the body is outside physics: its inputs are still stored,
 * but nothing is queued.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/engine.h"
#include "platform/physics/physics_world.h"

namespace platform {

using physics_detail::fromBt;
using physics_detail::toBt;

Rigidbody::~Rigidbody() {
    // A body still in physics leaves it here, so the engine is not left with a destroyed
    // component.
    if (slot_)
        if (auto* p = world().findSystem<PhysicsWorld>()) p->removeBody(*this);
}

void Rigidbody::visitFields(FieldVisitor& v) {
    Component::visitFields(v);
    v("mass", mass);
    v("drag", drag);
    v("angularDrag", angularDrag);
    v("isKinematic", isKinematic);
    v("useGravity", useGravity);
    v("freezePositionX", freezePositionX);
    v("freezePositionY", freezePositionY);
    v("freezePositionZ", freezePositionZ);
    v("freezeRotationX", freezeRotationX);
    v("freezeRotationY", freezeRotationY);
    v("freezeRotationZ", freezeRotationZ);
}

void Rigidbody::onEnable() {
    world().system<PhysicsWorld>().addBody(*this);
}

void Rigidbody::onDisable() {
    if (auto* p = world().findSystem<PhysicsWorld>()) p->removeBody(*this);
}

void Rigidbody::onDestroy() {
    onDisable();
}

Vec3 Rigidbody::velocity() const {
    // A body with neither a waiting velocity nor a slot reads as zero; the slot is touched only
    // when it exists.
    if (hasPendingVelocity_ || !slot_) return hasPendingVelocity_ ? pendingVelocity_ : Vec3(0);
    return fromBt(slot_->body->getLinearVelocity());
}

void Rigidbody::setVelocity(Vec3 v) {
    // A second call before the step replaces the first, whereas addForce adds up.
    pendingVelocity_ = v;
    hasPendingVelocity_ = true;
    inputsChanged();
}

Vec3 Rigidbody::angularVelocity() const {
    if (hasPendingAngularVelocity_ || !slot_)
        return hasPendingAngularVelocity_ ? pendingAngularVelocity_ : Vec3(0);
    return fromBt(slot_->body->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    pendingAngularVelocity_ = w;
    hasPendingAngularVelocity_ = true;
    inputsChanged();
}

Vec3 Rigidbody::position() const {
    // Read from the transform, so a waiting movePosition target does not show here.
    return transform().position();
}
Quat Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::movePosition(Vec3 target) {
    moveTarget_ = target;
    hasMove_ = true;
    inputsChanged();
}

void Rigidbody::moveRotation(Quat target) {
    turnTarget_ = target;
    hasTurn_ = true;
    inputsChanged();
}

namespace {

// Force and Acceleration act over the step, Impulse and VelocityChange at once;
// the mass-free modes scale by the mass (for torques, a stand-in for inertia).
void accumulate(ForceMode mode, Vec3 amount, float mass, Vec3& overStep, Vec3& atOnce) {
    // With mass 2, an Acceleration of 3 adds 6 to overStep and a VelocityChange of 3 adds 6 to
    // atOnce; dividing by the mass gives back 3 in both cases.
    switch (mode) {
    case ForceMode::Force:
        overStep += amount;
        break;
    case ForceMode::Acceleration:
        overStep += amount * mass;
        break;
    case ForceMode::Impulse:
        atOnce += amount;
        break;
    case ForceMode::VelocityChange:
        atOnce += amount * mass;
        break;
    }
}

} // namespace

void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    // The mass is read now, so changing it before the step does not rescale what has already been
    // added.
    accumulate(mode, f, mass, force_, impulse_);
    inputsChanged();
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    accumulate(mode, t, mass, torque_, angularImpulse_);
    inputsChanged();
}

void Rigidbody::inputsChanged() {
    if (slot_) slot_->engine->queueInputs(*slot_);
}

} // namespace platform
