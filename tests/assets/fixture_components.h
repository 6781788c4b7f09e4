/*
 * Supplies components with known fields for the asset tests to load, write, copy and inspect. The
 * work goes through visitFields: a visitor is handed in, and the class passes it each field's name
 * and a reference, the base class first, which brings "enabled". Those names are the JSON keys,
 * and their order is the one the dispatch test expects. Registration has to come before a file
 * names these classes or a tree holding them is copied.
 */
#pragma once
// Small components for the asset tests, covering every field kind.
#include <array>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace fixtures {

using namespace platform;

enum class Mood { Calm, Angry, Sleepy };

} // namespace fixtures

// The names pair with the enumerators by position, so both lists must keep the same order.
PLATFORM_ENUM_NAMES(fixtures::Mood, "Calm", "Angry", "Sleepy")

namespace fixtures {

// A nested plain record, as the game's per-level data.
struct Level {
    int level = 1;
    float cost = 10;
    std::vector<std::string> unlocks;
    void visitFields(FieldVisitor& v) {
        v("level", level);
        v("cost", cost);
        v("unlocks", unlocks);
    }
};

// A component other fields point at.
class Marker : public Behaviour {
public:
    int value = 0;
    void visitFields(FieldVisitor& v) override {
        Behaviour::visitFields(v);
        v("value", value);
    }
};

// Many initialisers differ from zero, so a loader that cleared the fields a file leaves out would
// be noticed.
class AllKinds : public Behaviour {
public:
    bool flag = true;
    int count = 7;
    float speed = 2.5f;
    std::string label = "hello";
    Vec2 v2{1, 2};
    Vec3 v3{1, 2, 3};
    Vec2i i2{4, 5};
    Vec3i i3{6, 7, 8};
    Quat turn = identityRotation();
    EulerAngles euler;
    Color tint;
    Mood mood = Mood::Calm;
    Ref<Object> other;
    Ref<Marker> marker;
    TemplateRef spawn;
    std::vector<float> weights;
    // The length is fixed: a file must give exactly 2 elements, while the vectors take whatever
    // length the file has.
    std::array<Vec3, 2> corners{};
    Level level;
    std::vector<Level> levels;
    std::vector<Ref<Object>> targets;

    void visitFields(FieldVisitor& v) override {
        Behaviour::visitFields(v);
        v("flag", flag);
        v("count", count);
        v("speed", speed);
        v("label", label);
        v("v2", v2);
        v("v3", v3);
        v("i2", i2);
        v("i3", i3);
        v("turn", turn);
        v("euler", euler);
        v("tint", tint);
        v("mood", mood);
        v("other", other);
        v("marker", marker);
        v("spawn", spawn);
        v("weights", weights);
        v("corners", corners);
        v("level", level);
        v("levels", levels);
        v("targets", targets);
    }
};

// Counts its creation handlers, to see when they run.
class Lifecycle : public Behaviour {
public:
    // Shared by all instances in the process, so a test resets the counters before it measures.
    static inline int awakes = 0;
    static inline int enables = 0;
    void awake() override { ++awakes; }
    void onEnable() override { ++enables; }
    static void reset() { awakes = enables = 0; }
};

// Registers the fixture components (repeatable).
void registerFixtureComponents();

} // namespace fixtures
