/*
 * Builds small physics scenes and turns their contact callbacks into lines of text that a test can
 * count. Objects come from make, which attaches a Recorder, and get their shape and body from box
 * and body; step then runs the simulation and the recorders append to one shared log. The log
 * grows until a test clears it, so counts cover all steps since the last clear.
 */
#pragma once
// The physics tests' fixture: a World stepped one fixed step per frame, and a
// behaviour that writes down every contact report it gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace physics_testing {

using namespace platform;

constexpr float kStep = 0.02f;

// Writes every report it gets as "<own object> <report> <other object>".
struct Recorder : Behaviour {
    // Set by make; a recorder without a log stays silent.
    std::vector<std::string>* log = nullptr;
    void note(const char* what, Collider& other) {
        if (log) log->push_back(object().name() + " " + what + " " + other.object().name());
    }
    void onTriggerEnter(Collider& o) override { note("trigger-enter", o); }
    void onTriggerStay(Collider& o) override { note("trigger-stay", o); }
    void onTriggerExit(Collider& o) override { note("trigger-exit", o); }
    void onCollisionEnter(const Collision& c) override { note("collision-enter", *c.collider); }
    void onCollisionExit(const Collision& c) override { note("collision-exit", *c.collider); }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Settings are global, so they are reset before and after each test to keep one test's values
    // out of the next.
    void SetUp() override {
        Settings::global().reset();
        registerPhysicsComponents();
    }
    void TearDown() override { Settings::global().reset(); }

    // One frame of exactly one fixed step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world->runFrame(kStep);
    }
    // Physics settings are read when the physics world is made, so a test must set them before its
    // first call here on a given world.
    PhysicsWorld& physics() { return world->system<PhysicsWorld>(); }

    Object* make(const char* name, Vec3 at, const char* layer = "Default") {
        Object* o = world->createObject(name);
        o->transform().setPosition(at);
        o->setLayer(layerFromName(layer));
        o->addComponent<Recorder>()->log = &log;
        return o;
    }
    BoxCollider* box(Object* o, Vec3 size = {1, 1, 1}, bool trigger = false) {
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    // Gravity is off unless a test turns it on, so bodies stay where they were put.
    Rigidbody* body(Object* o, bool kinematic = false) {
        auto* rb = o->addComponent<Rigidbody>();
        rb->useGravity = false;
        rb->isKinematic = kinematic;
        return rb;
    }
    int count(const std::string& line) const { return int(std::count(log.begin(), log.end(), line)); }

    std::unique_ptr<World> world = std::make_unique<World>();
    std::vector<std::string> log;
};

} // namespace physics_testing
