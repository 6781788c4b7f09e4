/*
 * Puts the physics engine behind the world's public interface: queries, setters and the joining
 * and leaving of colliders and bodies go straight to the engine that this class owns. What it adds
 * is the setup at construction, which takes gravity and ignored layer pairs from the global
 * settings, and a guard on the step length. The settings are read once, so a later change to them
 * has to come through setGravity or setLayersCollide. A bad setting is reported on the console and
 * skipped, and construction goes on.
 */
#include "platform/physics/physics_world.h"

#include "platform/core/console.h"
#include "platform/core/settings.h"
#include "platform/physics/engine.h"

namespace platform {

namespace {

// "physics.gravity": [x, y, z].
void readGravity(PhysicsWorld& w) {
    const SettingValue* v = Settings::global().find("physics.gravity");
    if (!v) return;
    bool ok = v->kind == SettingValue::Kind::List && v->list.size() == 3;
    // ok is also the loop's guard, so the list is indexed only once it is known to hold three
    // items.
    for (std::size_t i = 0; ok && i < 3; ++i) ok = v->list[i].kind == SettingValue::Kind::Number;
    if (!ok) {
        Console::error("settings: physics.gravity must be a list of three numbers; using (0, -9.81, 0)");
        // Nothing is set here: the engine keeps the gravity it started with, so the numbers in the
        // message must match that default.
        return;
    }
    w.setGravity(Vec3(float(v->list[0].number), float(v->list[1].number), float(v->list[2].number)));
}

// "physics.ignoreLayerCollisions": [["a", "b"], ...].
void readIgnoredPairs(PhysicsWorld& w) {
    const SettingValue* v = Settings::global().find("physics.ignoreLayerCollisions");
    if (!v) return;
    if (v->kind != SettingValue::Kind::List) {
        Console::error("settings: physics.ignoreLayerCollisions must be a list of layer name pairs");
        return;
    }
    for (std::size_t i = 0; i < v->list.size(); ++i) {
        const SettingValue& pair = v->list[i];
        bool ok = pair.kind == SettingValue::Kind::List && pair.list.size() == 2 &&
                  pair.list[0].kind == SettingValue::Kind::String &&
                  pair.list[1].kind == SettingValue::Kind::String;
        // A malformed entry gets -1 for both layers and so shares the error path with an unknown
        // name.
        int a = ok ? layerFromName(pair.list[0].text) : -1;
        int b = ok ? layerFromName(pair.list[1].text) : -1;
        if (a < 0 || b < 0) {
            Console::error("settings: physics.ignoreLayerCollisions entry " + std::to_string(i) +
                           " is not a pair of known layer names; skipped");
            continue;
        }
        w.setLayersCollide(a, b, false);
    }
}

} // namespace

// The engine has to exist before the settings are read, because both readers call setters that go
// through engine_.
PhysicsWorld::PhysicsWorld(World& world) : engine_(std::make_unique<physics_detail::Engine>(world)) {
    readGravity(*this);
    readIgnoredPairs(*this);
}

// Defaulted here rather than in the header, which only forward-declares Engine; unique_ptr needs
// the complete type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float step) {
    // A zero, negative or NaN step fails this test and never reaches the engine.
    if (step > 0) engine_->step(step);
}

Vec3 PhysicsWorld::gravity() const {
    return engine_->gravity();
}
void PhysicsWorld::setGravity(Vec3 g) {
    engine_->setGravity(g);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    return engine_->layersCollide(a, b);
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    engine_->setLayersCollide(a, b, collide);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask mask) {
    return engine_->overlapSphere(center, radius, mask);
}

std::vector<bool> PhysicsWorld::solidsOverlap(const std::vector<Vec3>& centers, float radius,
                                              LayerMask mask) {
    return engine_->solidsOverlap(centers, radius, mask);
}

bool PhysicsWorld::raycast(const Ray& ray, float maxDistance, RaycastHit& hit, LayerMask mask,
                           bool hitTriggers) {
    return engine_->raycast(ray, maxDistance, hit, mask, hitTriggers);
}

bool PhysicsWorld::raycast(const Collider& collider, const Ray& ray, float maxDistance, RaycastHit& hit) {
    return engine_->raycastOne(collider, ray, maxDistance, hit);
}

void PhysicsWorld::addCollider(Collider& c) {
    engine_->addCollider(c);
}
void PhysicsWorld::removeCollider(Collider& c) {
    engine_->removeCollider(c);
}
void PhysicsWorld::addBody(Rigidbody& b) {
    engine_->addBody(b);
}
void PhysicsWorld::removeBody(Rigidbody& b) {
    engine_->removeBody(b);
}

} // namespace platform
