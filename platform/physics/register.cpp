/*
 * Ties each physics component type to the name it is registered under; the names are plain
 * strings, so renaming a class does not change them.
 */
#include "platform/core/component_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace platform {

void registerPhysicsComponents() {
    ComponentRegistry::add<Rigidbody>("Rigidbody");
    ComponentRegistry::add<BoxCollider>("BoxCollider");
    ComponentRegistry::add<SphereCollider>("SphereCollider");
    ComponentRegistry::add<CapsuleCollider>("CapsuleCollider");
}

} // namespace platform
