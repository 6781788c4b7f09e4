#pragma once
// The physics system of a World: steps the simulation once per fixed step and
// reports contacts, and answers overlap and ray queries. Get it with
// world.system<PhysicsWorld>().
//
// Each fixed step, in order: static colliders that moved and bodies whose
// transform was set are synchronised; forces and moves are applied; the
// simulation advances by exactly one step; poses are written back to the
// transforms; then the reports go out. Within a step, exits come first, then
// enters, then trigger stays; each group is in order of the pair's colliders'
// serials. A report goes to every active and enabled behaviour on the
// collider's object and, when it differs, on its body's object.
//
// Contacts and overlaps are those of the poses at the start of the step
// (after synchronising), so a teleport into a trigger reports in that step.
#include <memory>
#include <vector>

#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/system.h"
#include "platform/physics/collision.h"

namespace platform {

class World;
class Collider;
class Rigidbody;
namespace physics_detail {
class Engine;
}

class PhysicsWorld : public System {
public:
    // Reads "physics.gravity" ([x, y, z]) and "physics.ignoreLayerCollisions"
    // (a list of pairs of layer names) from the global settings.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    void fixedStep(float step) override;

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    // The collision matrix: whether colliders on these layers meet at all.
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);

    // Every collider overlapping the sphere, triggers included, ordered by
    // serial; a collider appears once, an object with two colliders twice.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask = kAllLayers);
    // For each sphere of `radius` at one of `centers`: whether a solid collider
    // (not a trigger) on the mask's layers overlaps it. One synchronisation
    // serves them all, so many places cost little more than one.
    std::vector<bool> solidsOverlap(const std::vector<Vec3>& centers, float radius,
                                    LayerMask mask = kAllLayers);
    // The nearest hit along the ray among colliders on the mask's layers.
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, LayerMask mask = kAllLayers,
                 bool hitTriggers = true);
    // A ray against one collider only.
    bool raycast(const Collider& collider, const Ray& ray, float maxDistance, RaycastHit& hit);

private:
    // Colliders and bodies enter and leave physics themselves, as they are
    // enabled, disabled and destroyed.
    friend class Collider;
    friend class Rigidbody;
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);

    std::unique_ptr<physics_detail::Engine> engine_;
};

// Registers Rigidbody, BoxCollider, SphereCollider and CapsuleCollider by name.
void registerPhysicsComponents();

} // namespace platform
