// The game scene headless with its content multiplied: 1x is the scene as
// shipped; at N x, N - 1 copies of its trees, food and building sites stand
// on a grid around it (the ground widened to hold them). Timed: one 1/60 s
// frame; one physics step against a bare Bullet world holding only the
// scene's solid bodies and colliders ("ratio" is runtime / bare); one pointer
// press and release on the scene.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/instantiate.h"
#include "platform/core/console.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/screen.h"
#include "tests/game/game_run.h"

using namespace platform;

namespace {

constexpr float kCell = 34; // the shipped content fits in a 34 m square

bool isContent(const std::string& name) {
    // Trees, bushes and sheep match by the start of the name, since `rfind(prefix, 0)` tests
    // position 0 alone: "Sheep (3)" counts, "BlackSheep" does not. The buildings below must match
    // the whole name.
    for (const char* prefix : {"RoundTree", "PineTree", "BerryBush", "Sheep"})
        if (name.rfind(prefix, 0) == 0) return true;
    return name == "Shop" || name == "Sawmill" || name == "UpgradeCentre" || name == "Barracks";
}

// Grid cells nearest the middle first, the middle itself left out.
std::vector<Vec3> copyOffsets(int copies) {
    std::vector<Vec3> out;
    // Ring r has 8r border cells, so of nine copies eight fill ring 1 and the ninth lands on the
    // first corner of ring 2, (-68, 0, -68). The size test stands in all three loops so that
    // filling can stop in the middle of a ring; for zero copies the list stays empty.
    for (int ring = 1; int(out.size()) < copies; ++ring)
        for (int x = -ring; x <= ring && int(out.size()) < copies; ++x)
            for (int z = -ring; z <= ring && int(out.size()) < copies; ++z)
                if (std::max(std::abs(x), std::abs(z)) == ring)
                    out.emplace_back(float(x) * kCell, 0, float(z) * kCell);
    return out;
}

struct GameScene {
    std::string dir = game::testing::freshDataDir("bench_game_scene");
    game::testing::GameRun run{dir};
    bool loaded = false;

    explicit GameScene(int factor) {
        Console::setEchoToStderr(false);
        loaded = run.load();
        if (!loaded) return;
        World& world = run.world();
        // Done at factor 1 too, so the ground is the same in each run. At factor 30 the 29 copies
        // reach ring 3, 102 m out along an axis plus half a cell.
        if (Object* ground = world.find("Ground"))
            if (auto* box = ground->getComponent<BoxCollider>()) box->size = {800, 1, 800};
        // The shipped roots are collected before the copying starts, so a copy is not itself
        // copied at the next offset.
        std::vector<Object*> content;
        for (Object* r : world.roots())
            if (isContent(r->name())) content.push_back(r);
        for (Vec3 offset : copyOffsets(factor - 1))
            for (Object* o : content)
                instantiate(*o, o->transform().position() + offset, o->transform().rotation());
        run.frames(120);
    }
    // Runs after a failed load too, since the constructor returned normally, so the echo comes
    // back on.
    ~GameScene() { Console::setEchoToStderr(true); }
};

void BM_GameSceneFrame(benchmark::State& state) {
    GameScene scene(int(state.range(0)));
    if (!scene.loaded) return state.SkipWithError("the game scene did not load");
    for (auto _ : state) scene.run.world().runFrame(1.0f / 60);
    state.counters["objects"] = double(scene.run.world().objectCount());
}
BENCHMARK(BM_GameSceneFrame)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The scene's solid colliders in a plain Bullet world: static ones as static
// objects, a body's solids as one compound body (kinematic or dynamic as the
// body is). Triggers and bodies without solids are left out.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Takes the addresses of the four members above, so it must be declared after them.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    static btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
    static btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }

    btCollisionShape* shapeOf(const Collider& c) {
        ColliderShape s = c.shapeFor(glm::abs(c.transform().lossyScale()));
        std::unique_ptr<btCollisionShape> shape;
        // Bullet's capsule height leaves out the round ends: height 2 and radius 0.5 give a middle
        // part of 1. A capsule shorter than its two radii is held at 0, which is a sphere.
        if (s.kind == ColliderShape::Kind::Box)
            shape = std::make_unique<btBoxShape>(bt(s.halfExtents));
        else if (s.kind == ColliderShape::Kind::Sphere)
            shape = std::make_unique<btSphereShape>(s.radius);
        else
            shape = std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2 * s.radius));
        shapes.push_back(std::move(shape));
        return shapes.back().get();
    }

    explicit BareWorld(World& scene) {
        // Together with the sleeping state given to the static objects below, this keeps Bullet
        // from recomputing the bounds of things that do not move on each step.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
        std::vector<std::pair<Rigidbody*, std::vector<Collider*>>> bodies;
        for (Collider* c : scene.findComponents<Collider>()) {
            if (c->isTrigger || !c->inPhysics()) continue;
            Transform& t = c->transform();
            if (Rigidbody* rb = c->attachedRigidbody()) {
                auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& e) { return e.first == rb; });
                if (it == bodies.end())
                    bodies.push_back({rb, {c}});
                else
                    it->second.push_back(c);
                continue;
            }
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapeOf(*c));
            // Bullet shapes are centred on their own origin, so the collider's centre goes into
            // the pose. It is set before the object is added, as adding computes the bounds from
            // it.
            o->setWorldTransform(btTransform(bt(t.rotation()), bt(t.transformPoint(c->center))));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->forceActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(o));
        }
        for (auto& [rb, solids] : bodies) {
            Transform& bt0 = rb->transform();
            auto compound = std::make_unique<btCompoundShape>(false);
            for (Collider* c : solids) {
                // Child poses are relative to the body. With the body at (5, 0, 0) turned 90
                // degrees about y and a collider centre at (6, 0, 0), the offset (1, 0, 0) turns
                // back to (0, 0, 1).
                Quat inv = glm::inverse(bt0.rotation());
                compound->addChildShape(
                    btTransform(bt(inv * c->transform().rotation()),
                                bt(inv * (c->transform().transformPoint(c->center) - bt0.position()))),
                    shapeOf(*c));
            }
            // Bullet takes zero mass as immovable by forces, which a kinematic body must be; its
            // inertia then stays zero.
            float mass = rb->isKinematic ? 0 : rb->mass;
            btVector3 inertia(0, 0, 0);
            if (mass > 0) compound->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
            auto b = std::make_unique<btRigidBody>(info);
            shapes.push_back(std::move(compound));
            b->setWorldTransform(btTransform(bt(bt0.rotation()), bt(bt0.position())));
            b->forceActivationState(DISABLE_DEACTIVATION);
            // Set before adding, because `addRigidBody` picks the collision filter from the flags:
            // a kinematic body is filed with the static ones and makes no pairs with them.
            if (rb->isKinematic)
                b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            world.addRigidBody(b.get());
            objects.push_back(std::move(b));
        }
    }
    ~BareWorld() {
        // The objects are freed before `world`, whose destructor still walks its list, so they are
        // taken out first.
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

void BM_GameScenePhysicsStep(benchmark::State& state) {
    GameScene scene(int(state.range(0)));
    if (!scene.loaded) return state.SkipWithError("the game scene did not load");
    PhysicsWorld& physics = scene.run.world().system<PhysicsWorld>();
    BareWorld bare(scene.run.world());
    for (int i = 0; i < 50; ++i) {
        physics.fixedStep(0.02f);
        // Zero substeps makes Bullet take one step of exactly 0.02 s instead of splitting or
        // saving up time.
        bare.world.stepSimulation(0.02f, 0, 0.02f);
    }
    using Clock = std::chrono::steady_clock;
    double runtimeSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        // Both worlds are stepped in the same iteration, so a slow spell of the machine falls on
        // both sides of the ratio.
        auto t0 = Clock::now();
        physics.fixedStep(0.02f);
        auto t1 = Clock::now();
        bare.world.stepSimulation(0.02f, 0, 0.02f);
        auto t2 = Clock::now();
        double r = std::chrono::duration<double>(t1 - t0).count();
        runtimeSeconds += r;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        // With manual time the reported figure is the runtime's step alone; the bare step shows in
        // the counters.
        state.SetIterationTime(r);
    }
    state.counters["bare_us"] = benchmark::Counter(bareSeconds * 1e6 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? runtimeSeconds / bareSeconds : 0);
}
BENCHMARK(BM_GameScenePhysicsStep)
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// A press and release in the middle of the screen, routed by the input system
// (the hit test walks every canvas, world-space cost labels included).
void BM_PointerPress(benchmark::State& state) {
    GameScene scene(int(state.range(0)));
    if (!scene.loaded) return state.SkipWithError("the game scene did not load");
    InputSystem& input = scene.run.world().system<InputSystem>();
    Vec2 middle(float(Screen::width()) / 2, float(Screen::height()) / 2);
    for (auto _ : state) {
        // Each event gets a poll of its own, so press and release are routed by separate passes
        // and an iteration ends with the pointer released.
        input.queue(InputEvent::pointer(InputEventType::PointerDown, middle));
        input.pollInput();
        input.queue(InputEvent::pointer(InputEventType::PointerUp, middle));
        input.pollInput();
    }
}
BENCHMARK(BM_PointerPress)->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond);

} // namespace
