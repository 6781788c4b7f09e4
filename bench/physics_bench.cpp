// One fixed step of a battle-sized world: 300 pushed troops, 100 bodies moved
// by position, 1 000 static triggers on a ground. The runtime's step (sync,
// step, write-back, reports) is timed against a bare Bullet world holding the
// same bodies, stepped in the same loop; "ratio" is runtime / bare.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;
constexpr int kPushed = 300, kMoved = 100, kTriggers = 1000;
constexpr float kArea = 60;

// Both scenes are built from one Layout, so they start from identical positions, and the fixed
// seed repeats them from run to run. The draws come from one stream, so changing a count shifts
// the positions drawn after it.
struct Layout {
    std::vector<Vec3> pushed, moved, triggers;
    Layout() {
        Random::seed(42);
        auto spot = [](float y) {
            return Vec3(Random::range(-kArea / 2, kArea / 2), y, Random::range(-kArea / 2, kArea / 2));
        };
        for (int i = 0; i < kPushed; ++i) pushed.push_back(spot(0.5f));
        for (int i = 0; i < kMoved; ++i) moved.push_back(spot(0.5f));
        // At height 1 a 2 m box reaches from the ground to y = 2, so balls on the ground pass
        // through it.
        for (int i = 0; i < kTriggers; ++i) triggers.push_back(spot(1));
    }
};

// Troops head for a goal that circles the middle; movers walk small circles.
Vec3 pushFor(Vec3 at, int frame) {
    // One turn takes about 628 steps. The goal has the troop's own height, so the push stays
    // level; at frame 0 a troop at (0, 0.5, 0) gets (20, 0, 0), and one exactly on the goal gets
    // zero.
    float a = float(frame) * 0.01f;
    Vec3 goal(std::cos(a) * 10, at.y, std::sin(a) * 10);
    return normalizeOrZero(goal - at) * 20.0f;
}
Vec3 moveFor(Vec3 home, int frame, int i) {
    // The index shifts the phase, so movers are spread around their circles. A step turns 0.05 rad
    // on a radius of 2, about 0.1 m or 5 m/s.
    float a = float(frame) * 0.05f + float(i);
    return home + Vec3(std::cos(a), 0, std::sin(a)) * 2.0f;
}

struct RuntimeScene {
    World world;
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    std::vector<Rigidbody*> pushed, moved;
    std::vector<Vec3> homes;
    explicit RuntimeScene(const Layout& l) {
        Object* ground = world.createObject("ground");
        ground->transform().setPosition({0, -0.5f, 0});
        // 80 m wide, 10 m past the area on each side, so movers homed at the edge stay above it on
        // their 2 m circles.
        ground->addComponent<BoxCollider>()->size = {kArea + 20, 1, kArea + 20};
        for (Vec3 p : l.triggers) {
            Object* o = world.createObject("trigger");
            o->transform().setPosition(p);
            auto* c = o->addComponent<BoxCollider>();
            c->size = {2, 2, 2};
            c->isTrigger = true;
        }
        for (Vec3 p : l.pushed) {
            Object* o = world.createObject("troop");
            o->transform().setPosition(p);
            o->addComponent<SphereCollider>();
            auto* rb = o->addComponent<Rigidbody>();
            // Drag and frozen rotation have their counterparts in BareScene's `addBody`; change
            // both, or the two worlds no longer hold the same bodies.
            rb->drag = 2;
            rb->setFreezeRotation(true);
            pushed.push_back(rb);
        }
        for (Vec3 p : l.moved) {
            Object* o = world.createObject("mover");
            o->transform().setPosition(p);
            o->addComponent<SphereCollider>();
            auto* rb = o->addComponent<Rigidbody>();
            rb->isKinematic = true;
            moved.push_back(rb);
            homes.push_back(p);
        }
    }
    void step(int frame) {
        // Forces and targets are given before the step that uses them. These loops are part of the
        // timed cost, and BareScene does the same work in its own step.
        for (Rigidbody* rb : pushed) rb->addForce(pushFor(rb->position(), frame));
        for (std::size_t i = 0; i < moved.size(); ++i)
            moved[i]->movePosition(moveFor(homes[i], frame, int(i)));
        physics.fixedStep(kStep);
    }
};

struct BareScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3((kArea + 20) / 2, 0.5f, (kArea + 20) / 2)};
    btBoxShape triggerShape{btVector3(1, 1, 1)};
    btSphereShape ball{0.5f};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> pushed, moved;
    std::vector<btVector3> homes;

    explicit BareScene(const Layout& l) {
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        auto addStatic = [&](btCollisionShape* shape, btVector3 at, int flags) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
            o->setCollisionFlags(flags);
            o->forceActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            statics.push_back(std::move(o));
        };
        addStatic(&groundShape, btVector3(0, -0.5f, 0), btCollisionObject::CF_STATIC_OBJECT);
        // Without contact response Bullet still finds the contacts but applies no impulses, as a
        // trigger needs.
        for (Vec3 p : l.triggers)
            addStatic(&triggerShape, btVector3(p.x, p.y, p.z),
                      btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        auto addBody = [&](Vec3 p, bool kinematic) {
            btVector3 inertia(0, 0, 0);
            if (!kinematic) ball.calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : 1, nullptr, &ball, inertia);
            auto b = std::make_unique<btRigidBody>(info);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            // Bullet drops a pair when neither side is active, and the statics sleep, so the
            // bodies must stay awake to keep their contacts.
            b->forceActivationState(DISABLE_DEACTIVATION);
            if (kinematic)
                b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            else {
                b->setAngularFactor(0);
                // Bullet multiplies velocity by (1 - damping)^dt each step, while the drag of 2 is
                // taken as a factor of 1 - 2 * 0.02 = 0.96. Damping is therefore 1 - 0.96^50,
                // about 0.87, which gives 0.96 back for one step.
                b->setDamping(1 - std::pow(1 - 2 * kStep, 1 / kStep), 0);
            }
            // Kinematic bodies meet static colliders too: their trigger contacts are reported.
            world.addRigidBody(b.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            return b;
        };
        for (Vec3 p : l.pushed) pushed.push_back(addBody(p, false));
        for (Vec3 p : l.moved) {
            moved.push_back(addBody(p, true));
            homes.emplace_back(p.x, p.y, p.z);
        }
    }
    void step(int frame) {
        for (auto& b : pushed) {
            const btVector3& o = b->getWorldTransform().getOrigin();
            Vec3 f = pushFor(Vec3(float(o.x()), float(o.y()), float(o.z())), frame);
            // Bullet clears forces at the end of a step, so the push is applied anew each time.
            b->applyCentralForce(btVector3(f.x, f.y, f.z));
        }
        for (std::size_t i = 0; i < moved.size(); ++i) {
            const btVector3& h = homes[i];
            Vec3 t = moveFor(Vec3(float(h.x()), float(h.y()), float(h.z())), frame, int(i));
            // The current pose is kept for its rotation and just the origin replaced. Bullet
            // derives a kinematic body's velocity from the change of pose, so it is set before the
            // step.
            btTransform pose = moved[i]->getWorldTransform();
            pose.setOrigin(btVector3(t.x, t.y, t.z));
            moved[i]->setWorldTransform(pose);
        }
        world.stepSimulation(kStep, 0, kStep);
    }
};

void BM_PhysicsStepWithReports(benchmark::State& state) {
    Layout layout;
    RuntimeScene runtime(layout);
    BareScene bare(layout);
    // Settle both worlds first, so pairs and contacts exist.
    int frame = 0;
    // `frame` runs on into the timed loop, so the goal and circles continue from step 50 without a
    // jump.
    for (; frame < 50; ++frame) {
        runtime.step(frame);
        bare.step(frame);
    }
    using Clock = std::chrono::steady_clock;
    double runtimeSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        runtime.step(frame);
        auto t1 = Clock::now();
        bare.step(frame);
        auto t2 = Clock::now();
        ++frame;
        double r = std::chrono::duration<double>(t1 - t0).count();
        runtimeSeconds += r;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(r);
    }
    state.counters["bare_us"] = benchmark::Counter(bareSeconds * 1e6 / double(state.iterations()));
    // A ratio of 1.5 means the runtime's step took half as long again as the bare one; with no
    // bare time measured it is 0.
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? runtimeSeconds / bareSeconds : 0);
}
BENCHMARK(BM_PhysicsStepWithReports)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
