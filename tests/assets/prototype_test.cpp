// The one instancing path: a template compiles from its first instance and every later one, by
// name or in a scene, nested or not, is made from that prototype; a live tree compiles from
// itself. Also the typed field dispatch, enum names, the registry's kept entries and a stale Ref.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "asset_test_support.h"
#include "platform/assets/instantiate.h"
#include "platform/assets/scene_loader.h"
#include "platform/assets/template_library.h"
#include "platform/core/component_registry.h"
#include "platform/core/resources.h"

namespace fixtures {
namespace {

// A folder of template files for one test, removed when the test ends.
class TemplateFolder {
public:
    // Each key is a template's name and becomes the name of its file. The stream is a temporary
    // that closes at the end of its statement, so the files are complete before path() is handed
    // to a library.
    explicit TemplateFolder(const std::map<std::string, std::string>& files) {
        std::filesystem::create_directories(dir_);
        for (auto& [name, text] : files) std::ofstream(dir_ / (name + ".json")) << text;
    }
    ~TemplateFolder() { std::filesystem::remove_all(dir_); }
    std::string path() const { return dir_.string(); }

private:
    // The process id and the test's name keep test runs at the same time out of each other's
    // folders. current_test_info() is null when no test is running, so a TemplateFolder can only
    // be made inside one.
    std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                                 ("clanwood_prototype_test_" + std::to_string(::getpid()) + "_" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

class PrototypeTest : public TemplateTest {
protected:
    // Hands the fixture's own library to the loader, so template names in the scene text are
    // looked up there.
    bool load(const std::string& text) { return loadSceneText(world, text, "level.json", &templates); }
};

TEST_F(PrototypeTest, SceneInstancesAfterTheFirstComeFromTheTemplateNotFromEachOther) {
    // T1 is the first instance, T2 changes a label and the barrel's value, and T3 is plain again.
    // If T2's changes leaked into the prototype, T3 would show them.
    ASSERT_TRUE(load(R"({"objects": [
      {"template": "Turret", "name": "T1"},
      {"template": "Turret", "name": "T2", "components": [{"type": "AllKinds", "label": "second"}],
       "overrides": {"Barrel": {"components": [{"type": "Marker", "value": 50}]}}},
      {"template": "Turret", "name": "T3"}]})"))
        << testing::PrintToString(errors());
    for (const char* name : {"T1", "T2", "T3"}) {
        Object* t = world.find(name);
        ASSERT_NE(t, nullptr) << name;
        auto* c = t->getComponent<AllKinds>();
        Object* barrel = &t->transform().find("Barrel")->object();
        // The references must point into the instance's own barrel. A prototype that kept the
        // first instance's pointers would send T2 and T3 to T1's parts.
        EXPECT_EQ(c->other.get(), barrel) << name;
        EXPECT_EQ(c->marker.get(), barrel->getComponent<Marker>()) << name;
        ASSERT_EQ(c->targets.size(), 1u) << name;
        EXPECT_EQ(c->targets[0].get(), &t->transform().find("Barrel/Tip")->object()) << name;
        EXPECT_EQ(c->label, std::string(name) == "T2" ? "second" : "hello") << name;
        EXPECT_EQ(barrel->getComponent<Marker>()->value, std::string(name) == "T2" ? 50 : 5) << name;
    }
    // Three turrets of three objects each: the turret, its Barrel and the Tip.
    EXPECT_EQ(world.objectCount(), 9u);
}

TEST_F(PrototypeTest, ATemplateInsideATemplateIsPartOfTheOuterPrototype) {
    // "front/Hub" reaches a child inside the nested instance through the id given to that
    // instance, and "back" resolves to its Marker. The back wheel also overrides the value 4 with
    // 8 and gains a child that the Wheel template does not have.
    TemplateFolder folder({
        {"Wheel", R"({"name": "Wheel", "components": [{"type": "Marker", "value": 4}],
                     "children": [{"name": "Hub"}]})"},
        {"Cart",
         R"({"name": "Cart", "components": [{"type": "AllKinds", "other": "front/Hub", "marker": "back"}],
                    "children": [
                      {"template": "Wheel", "id": "front", "name": "Front"},
                      {"template": "Wheel", "id": "back", "name": "Back",
                       "components": [{"type": "Marker", "value": 8}], "children": [{"name": "Mud"}]}]})"},
    });
    templates.addDirectory(folder.path(), "more");
    // The wheel has a prototype before the cart is first read, so the cart's first instance
    // holds wheels made from it.
    ASSERT_NE(Resources::instantiate("Wheel"), nullptr);
    // The first round reads the cart's file and compiles it, and the next two are made from the
    // prototype. The same checks hold for all three, so both routes must give equal carts.
    for (int i = 0; i < 3; ++i) {
        Object* cart = Resources::instantiate("Cart");
        ASSERT_NE(cart, nullptr) << testing::PrintToString(errors());
        ASSERT_EQ(cart->transform().childCount(), 2u);
        Object& front = cart->transform().find("Front")->object();
        Object& back = cart->transform().find("Back")->object();
        EXPECT_EQ(front.getComponent<Marker>()->value, 4);
        EXPECT_EQ(back.getComponent<Marker>()->value, 8);
        EXPECT_NE(back.transform().find("Mud"), nullptr);
        EXPECT_EQ(back.transform().child(1)->object().name(), "Mud"); // after the wheel's own Hub
        auto* c = cart->getComponent<AllKinds>();
        EXPECT_EQ(c->other.get(), &front.transform().find("Hub")->object());
        EXPECT_EQ(c->marker.get(), back.getComponent<Marker>());
    }
    // The lone wheel is 2 objects with its Hub. A cart is 6: itself, Front and its Hub, Back with
    // its Hub and Mud. That makes 2 + 18 = 20.
    EXPECT_EQ(world.objectCount(), 2u + 3u * 6u);
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

// Builds a chain of objects with the tree innermost: with 2 wrappers it is L, then L, then Tree.
// The opening and closing halves grow in step, so the brackets match for any count, and 0 puts the
// tree at the top level.
std::string nestedScene(int wrappers) {
    std::string open, close;
    for (int i = 0; i < wrappers; ++i) {
        open += R"({"name": "L", "children": [)";
        close += "]}";
    }
    return R"({"objects": [)" + open + R"({"template": "Tree"})" + close + "]}";
}

TEST_F(PrototypeTest, AnInstanceTooDeepIsAnErrorAlsoOnceTheTemplateIsCompiled) {
    // The tree's crown is two levels below the instance: at 199 levels of wrapping the crown
    // lies beyond the builder's limit of 200, at 198 it does not.
    for (bool compiledFirst : {false, true}) {
        // A new library for each round, because one that had already compiled Tree would spoil the
        // round that is meant to start without a prototype.
        TemplateLibrary fresh;
        fresh.addDirectory(fixtureDir() + "/templates", "templates");
        if (compiledFirst) {
            World::ConstructionScope scope(world);
            ASSERT_NE(fresh.build(world, "Tree", nullptr), nullptr);
        }
        Console::clearCaptured();
        EXPECT_FALSE(loadSceneText(world, nestedScene(199), "deep.json", &fresh)) << compiledFirst;
        ASSERT_EQ(errors().size(), 1u) << compiledFirst;
        EXPECT_NE(errors()[0].find("objects nested too deep"), std::string::npos) << errors()[0];
        Console::clearCaptured();
        EXPECT_TRUE(loadSceneText(world, nestedScene(198), "deep.json", &fresh))
            << compiledFirst << testing::PrintToString(errors());
        // The load at 198 has just succeeded, so by now the library has made a Tree in either
        // round. The limit must still be checked when the instance comes from a prototype and no
        // file is being parsed.
        EXPECT_FALSE(loadSceneText(world, nestedScene(199), "deep.json", &fresh)) << compiledFirst;
        // The load at 198 left its objects in the world, so they are removed before the next
        // round.
        for (Object* r : world.roots()) world.destroyImmediate(r);
    }
}

TEST_F(PrototypeTest, ALiveCopyLeavesOutComponentsBeingDestroyed) {
    Object* root = world.createObject("Root");
    Marker* kept = root->addComponent<Marker>();
    kept->value = 3;
    Marker* going = root->addComponent<Marker>();
    going->value = 9;
    // destroy only marks the component for removal, unlike destroyImmediate, and no frame runs
    // before the copy. The Marker is still attached to the root when instantiate walks it, and has
    // to be skipped on purpose.
    world.destroy(going);
    Object* copy = instantiate(*root);
    ASSERT_NE(copy, nullptr);
    auto markers = copy->getComponents<Marker>();
    ASSERT_EQ(markers.size(), 1u);
    // The value shows that the survivor is the copy of the right Marker: 3 is the one kept, 9 the
    // one on its way out.
    EXPECT_EQ(markers[0]->value, 3);
}

// The typed view dispatch passes for each kind.
struct TypeName {
    // These overloads take non-const references, which do not bind through a conversion: a bool
    // field cannot slip into the int version, nor an int into the float one. The answer therefore
    // names the exact type that was dispatched.
    std::string operator()(bool&) const { return "bool"; }
    std::string operator()(int&) const { return "int"; }
    std::string operator()(float&) const { return "float"; }
    std::string operator()(std::string&) const { return "string"; }
    std::string operator()(Vec2&) const { return "Vec2"; }
    std::string operator()(Vec3&) const { return "Vec3"; }
    std::string operator()(Vec2i&) const { return "Vec2i"; }
    std::string operator()(Vec3i&) const { return "Vec3i"; }
    std::string operator()(Quat&) const { return "Quat"; }
    std::string operator()(Color&) const { return "Color"; }
    std::string operator()(TemplateRef&) const { return "TemplateRef"; }
    std::string operator()(Ref<Object>&) const { return "Ref<Object>"; }
    std::string operator()(EnumField e) const { return "enum " + std::string(e.name()); }
    // Component references of different classes arrive as one handle type, so the class has to be
    // asked for at run time.
    std::string operator()(ComponentRefField r) const {
        return r.type() == typeid(Marker) ? "Ref<Marker>" : "?";
    }
    // One handle serves both std::array and std::vector, and fixedSize() tells them apart.
    std::string operator()(ListField l) const {
        return (l.fixedSize() ? "array " : "list ") + std::to_string(l.size());
    }
    std::string operator()(RecordField) const { return "record"; }
};

TEST_F(PrototypeTest, DispatchHandsEachFieldOverTyped) {
    struct Types : FieldVisitor {
        std::vector<std::string> seen;
        void visit(const char* name, FieldRef f) override {
            // The inner parentheses make a std::string first. Without them two C strings would be
            // added, which does not compile.
            seen.push_back(name + (": " + f.dispatch(TypeName{})));
        }
    } types;
    // A bare component is enough, as visitFields needs no World. The mood and weights are set so
    // that the output shows live values, "enum Sleepy" and "list 3". The "enabled" entry comes
    // first, from Behaviour, and the Euler field is handed over as a plain Vec3.
    AllKinds c;
    c.mood = Mood::Sleepy;
    c.weights = {1, 2, 3};
    c.visitFields(types);
    EXPECT_EQ(types.seen,
              (std::vector<std::string>{"enabled: bool",      "flag: bool",         "count: int",
                                        "speed: float",       "label: string",      "v2: Vec2",
                                        "v3: Vec3",           "i2: Vec2i",          "i3: Vec3i",
                                        "turn: Quat",         "euler: Vec3",        "tint: Color",
                                        "mood: enum Sleepy",  "other: Ref<Object>", "marker: Ref<Marker>",
                                        "spawn: TemplateRef", "weights: list 3",    "corners: array 2",
                                        "level: record",      "levels: list 0",     "targets: list 0"}));
}

TEST_F(PrototypeTest, AnEnumReadsAndSetsByNameAsAFieldAndAsAValue) {
    EXPECT_EQ(enumName(Mood::Sleepy), "Sleepy");
    // The cast is legal for an enum class, whose underlying type is int, but 7 lies beyond the
    // three names and gives empty text.
    EXPECT_EQ(enumName(Mood(7)), "");
    EXPECT_EQ(enumFromName<Mood>("Angry"), Mood::Angry);
    EXPECT_EQ(enumFromName<Mood>("Happy"), std::nullopt);

    Mood mood = Mood::Calm;
    // The handle refers to the variable itself, so setting through it changes mood. An unknown
    // name gives false and leaves the last value, Angry, in place.
    auto e = makeFieldRef(mood).as<EnumField>();
    EXPECT_EQ(e.name(), "Calm");
    EXPECT_TRUE(e.setByName("Angry"));
    EXPECT_EQ(mood, Mood::Angry);
    EXPECT_FALSE(e.setByName("Happy"));
    EXPECT_EQ(mood, Mood::Angry);
    // Setting by number does not check the range, unlike setting by name, so name() has to cope
    // with a value that has no enumerator.
    e.set(7);
    EXPECT_EQ(e.name(), ""); // a value without a name
}

TEST_F(PrototypeTest, ARegistryEntryIsKeptAndFoundByNameOrClass) {
    const ComponentRegistry::Entry* byName = ComponentRegistry::find("Marker");
    ASSERT_NE(byName, nullptr);
    // Addresses are compared, not contents: both lookups must lead to one and the same entry.
    EXPECT_EQ(byName, ComponentRegistry::find(typeid(Marker)));
    EXPECT_EQ(byName->name(), "Marker");
    EXPECT_NE(dynamic_cast<Marker*>(byName->create().get()), nullptr);
    registerFixtureComponents(); // registering again changes the entry in place
    // A pointer to an entry stays valid when its class is registered again, so code may hold on to
    // it.
    EXPECT_EQ(ComponentRegistry::find("Marker"), byName);
    EXPECT_EQ(ComponentRegistry::find("NoSuchThing"), nullptr);
    // Never registered, so looking it up by class gives null, just as an unknown name does.
    struct Loose : Component {};
    EXPECT_EQ(ComponentRegistry::find(typeid(Loose)), nullptr);
}

#ifndef NDEBUG
// The check exists only in debug builds, hence the NDEBUG guard around the test. Each death
// statement runs in a child process, so the test itself goes on, and the arrow and the star are
// both tried.
TEST_F(PrototypeTest, ReachingThroughAStaleRefStopsADebugBuild) {
    Object* o = world.createObject("Gone");
    Ref<Marker> ref(o->addComponent<Marker>());
    world.destroyImmediate(o);
    // alive() may be asked of a stale Ref, so it is the test to make before reaching through one.
    EXPECT_FALSE(ref.alive());
    EXPECT_DEATH(ref->value = 1, "Ref: dereferenced, but its target is destroyed or was never set");
    EXPECT_DEATH((*ref).value = 1, "Ref: dereferenced");
}
#endif

} // namespace
} // namespace fixtures
