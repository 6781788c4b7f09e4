// The physics world: its settings (layer matrix, gravity), its determinism, its registered components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/console.h"
#include "platform/core/layers.h"
#include "platform/core/random.h"
#include "platform/core/settings.h"
#include "tests/physics/physics_fixture.h"

using namespace platform;
using physics_testing::kStep;
using physics_testing::PhysicsTest;

namespace {

// Checks how ignored layer pairs enter the matrix from settings, and that they can be changed
// while the world runs. The setting has to be stored before physics() is called.
TEST_F(PhysicsTest, LayerMatrixFromSettingsFiltersPairs) {
    SettingValue pairs;
    pairs.kind = SettingValue::Kind::List;
    auto pair = [](const char* a, const char* b) {
        SettingValue p;
        p.kind = SettingValue::Kind::List;
        p.list = {SettingValue::ofString(a), SettingValue::ofString(b)};
        return p;
    };
    // The first pair is valid and must still work although the second, with an unknown layer name,
    // is rejected with a message that names it as entry 1.
    pairs.list = {pair("playertroop", "playertroop"), pair("playertroop", "nosuchlayer")};
    Settings::global().set("physics.ignoreLayerCollisions", pairs);
    Console::startCapture();
    Console::clearCaptured();
    physics(); // made now, reading the settings
    // Lines already captured stay readable after the capture stops, which keeps the checks below
    // out of it.
    Console::stopCapture();
    ASSERT_EQ(Console::captured().size(), 1u);
    EXPECT_NE(Console::captured()[0].text.find("physics.ignoreLayerCollisions entry 1"), std::string::npos);

    Object* a = make("a", {0, 0, 0}, "playertroop");
    box(a);
    body(a);
    Object* b = make("b", {0.5f, 0, 0}, "playertroop");
    box(b);
    body(b);
    Object* c = make("c", {-0.5f, 0, 0}, "Default");
    box(c, {1, 1, 1}, true);
    step();
    // The bodies span x from -0.5 to 0.5 and from 0 to 1, so only the ignored layer keeps them
    // from colliding.
    EXPECT_EQ(count("a collision-enter b"), 0);
    EXPECT_EQ(count("c trigger-enter a"), 1);
    EXPECT_EQ(count("c trigger-enter b"), 1);
    // The setter changes the matrix for pairs already overlapping.
    physics().setLayersCollide(layerFromName("playertroop"), layerFromName("Default"), false);
    // Clearing the log leaves only what the step after the change reports.
    log.clear();
    step();
    EXPECT_EQ(count("c trigger-stay a"), 0);
    EXPECT_EQ(count("c trigger-exit a"), 1);
}

// Twenty spheres of random size fall onto one ground for 120 steps, which gives many contacts
// whose order of handling could affect the result.
TEST_F(PhysicsTest, SameSeedGivesSamePosesAndReports) {
    auto run = [&]() {
        world = std::make_unique<World>();
        log.clear();
        Random::seed(7);
        Object* ground = make("ground", {0, -0.5f, 0});
        box(ground, {30, 1, 30});
        // These pointers belong to this run's world and are used only before the next run replaces
        // it.
        std::vector<Object*> crates;
        for (int i = 0; i < 20; ++i) {
            Object* o =
                make(("crate" + std::to_string(i)).c_str(),
                     {Random::range(-2.0f, 2.0f), Random::range(1.0f, 6.0f), Random::range(-2.0f, 2.0f)});
            o->addComponent<SphereCollider>()->radius = Random::range(0.3f, 0.6f);
            body(o)->useGravity = true;
            crates.push_back(o);
        }
        step(120);
        std::vector<float> poses;
        for (Object* o : crates) {
            Vec3 p = o->transform().position();
            poses.insert(poses.end(), {p.x, p.y, p.z});
        }
        return std::make_pair(poses, log);
    };
    auto first = run();
    auto second = run();
    // Compared without a tolerance: repeatable means bit for bit equal values here, not merely
    // close ones.
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    EXPECT_FALSE(first.second.empty());
}

// Covers the starting gravity from settings, with its fallback for unusable values, and then a
// change at run time.
TEST_F(PhysicsTest, GravityFromSettings) {
    auto numbers = [](std::vector<double> xs) {
        SettingValue v;
        v.kind = SettingValue::Kind::List;
        for (double x : xs) v.list.push_back(SettingValue::ofNumber(x));
        return v;
    };
    // A case pairs a setting with the gravity it should lead to and the number of console lines it
    // should cause.
    struct Case {
        SettingValue value;
        Vec3 gravity;
        std::size_t errors;
    };
    for (const Case& c : {Case{numbers({0, -2, 0}), {0, -2, 0}, 0}, Case{numbers({1, 2}), {0, -9.81f, 0}, 1},
                          Case{SettingValue::ofString("down"), {0, -9.81f, 0}, 1}}) {
        world = std::make_unique<World>();
        // Setting this after the world is built is still in time, since its physics world is made
        // only by the physics() call below.
        Settings::global().set("physics.gravity", c.value);
        Console::startCapture();
        Console::clearCaptured();
        EXPECT_EQ(physics().gravity(), c.gravity);
        Console::stopCapture();
        EXPECT_EQ(Console::captured().size(), c.errors);
    }
    // The world's gravity moves bodies that use it.
    Object* ball = make("ball", {0, 0, 0});
    box(ball);
    body(ball)->useGravity = true;
    // Replaces the -9.81 that the last, unusable setting fell back to; the expected speed after
    // 0.2 seconds is -0.4.
    physics().setGravity({0, -2, 0});
    step(10);
    EXPECT_NEAR(ball->getComponent<Rigidbody>()->velocity().y, -2 * 10 * kStep, 1e-4);
}

// Looks at the components through the registry and the field visitor, with no scene and no steps.
TEST_F(PhysicsTest, ComponentsAreRegisteredWithTheirFields) {
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider"})
        EXPECT_TRUE(ComponentRegistry::has(name)) << name;
    struct Names : FieldVisitor {
        std::string all;
        // Gathers only the names, in the order visited, each followed by a space; the values are
        // not looked at.
        void visit(const char* n, FieldRef) override { all += std::string(n) + " "; }
    } v;
    auto c = ComponentRegistry::create("CapsuleCollider");
    c->visitFields(v);
    EXPECT_NE(v.all.find("isTrigger center radius height direction"), std::string::npos) << v.all;
}

} // namespace
