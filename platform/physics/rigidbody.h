#pragma once
// A rigid body: makes its object, and the colliders on it and below it, move
// under forces, gravity and contacts. Field changes take effect at the next
// step. The body's pose is written to its transform after every step; setting
// that transform yourself teleports the body.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

namespace physics_detail {
struct BodySlot;
class Engine;
} // namespace physics_detail

enum class ForceMode {
    Force,          // mass × distance / s², spread over the step
    Acceleration,   // distance / s², spread over the step, mass ignored
    Impulse,        // mass × distance / s, at once
    VelocityChange, // distance / s, at once, mass ignored
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1;
    // Each step the velocity is scaled by (1 - drag × step) before the step's forces
    // act, so a constant force F settles at the speed F / (mass × drag).
    float drag = 0;
    float angularDrag = 0.05f;
    bool isKinematic = false; // moved only by position moves; forces do nothing
    bool useGravity = true;
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Freezes or frees rotation about all three axes (characters stay upright).
    void setFreezeRotation(bool freeze) { freezeRotationX = freezeRotationY = freezeRotationZ = freeze; }

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const; // radians per second
    void setAngularVelocity(Vec3 w);

    // The body's pose (its transform's world pose while it is in physics).
    Vec3 position() const;
    Quat rotation() const;
    // Physics moves: reach this pose during the next step. A position move collides
    // on the way; on a dynamic body it holds gravity and drag for that step and
    // leaves the body's own velocity as it was. A turn sets the rotation directly,
    // so bodies with frozen rotation still turn.
    void movePosition(Vec3 target);
    void moveRotation(Quat target);

    // Forces last one step; call every fixed step for a continuous push.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    bool inPhysics() const { return slot_ != nullptr; }

private:
    friend class physics_detail::Engine;
    // Tells the physics there are inputs for its next step.
    void inputsChanged();
    physics_detail::BodySlot* slot_ = nullptr;
    // What is waiting for the next step.
    Vec3 pendingVelocity_{0, 0, 0}, pendingAngularVelocity_{0, 0, 0};
    bool hasPendingVelocity_ = false, hasPendingAngularVelocity_ = false;
    Vec3 force_{0, 0, 0}, torque_{0, 0, 0};           // Force/Acceleration (as force)
    Vec3 impulse_{0, 0, 0}, angularImpulse_{0, 0, 0}; // Impulse/VelocityChange (as impulse)
    Vec3 moveTarget_{0, 0, 0};
    Quat turnTarget_{1, 0, 0, 0};
    bool hasMove_ = false, hasTurn_ = false;
};

} // namespace platform
