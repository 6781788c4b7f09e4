// Taking a body out of physics while the world holds many touching pairs: a
// grid of bodies, each inside a trigger of its own and on one ground, then
// one body at a time taken out (its object deactivated) and put back. The time is
// the removal alone; it should not grow with the number of pairs (the Arg is
// the number of bodies, about two pairs each).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;

Vec3 spotOf(int i, int side) {
    return {float(i % side) * 3, 0.5f, float(i / side) * 3};
}

Object* makeBody(World& world, Vec3 at) {
    Object* o = world.createObject("body");
    o->transform().setPosition(at);
    o->addComponent<SphereCollider>();
    o->addComponent<Rigidbody>()->setFreezeRotation(true);
    return o;
}

void BM_PhysicsRemoveBody(benchmark::State& state) {
    const int count = int(state.range(0));
    const int side = int(std::ceil(std::sqrt(double(count))));
    World world;
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    Object* ground = world.createObject("ground");
    ground->transform().setPosition({float(side) * 1.5f, -0.5f, float(side) * 1.5f});
    ground->addComponent<BoxCollider>()->size = {float(side) * 3 + 4, 1, float(side) * 3 + 4};
    std::vector<Object*> bodies;
    for (int i = 0; i < count; ++i) {
        Object* t = world.createObject("trigger");
        t->transform().setPosition(spotOf(i, side));
        auto* c = t->addComponent<BoxCollider>();
        c->size = {2, 2, 2};
        c->isTrigger = true;
        bodies.push_back(makeBody(world, spotOf(i, side)));
    }
    physics.fixedStep(kStep);
    int next = 0;
    for (auto _ : state) {
        const int i = next++ % count;
        const auto start = std::chrono::steady_clock::now();
        bodies[std::size_t(i)]->setActive(false);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        bodies[std::size_t(i)]->setActive(true);
        physics.fixedStep(kStep); // its pairs are back
    }
    state.counters["bodies"] = double(count);
}
BENCHMARK(BM_PhysicsRemoveBody)
    ->Arg(500)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(100);

} // namespace
