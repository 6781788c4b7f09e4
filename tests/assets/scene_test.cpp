// Scene files: objects, hierarchy, references, bad input, scene checks.
#include <gtest/gtest.h>

#include "asset_test_support.h"
#include "platform/assets/scene_checks.h"
#include "platform/assets/scene_loader.h"
#include "platform/assets/template_library.h"
#include "platform/core/layers.h"

namespace fixtures {
namespace {

// Feeds JSON scene texts to loadSceneText and checks the objects that appear in the world, or the
// lines logged when a text is refused. load passes the name level.json, which heads errors found
// in the scene text itself, while the folder registered in SetUp shows up as templates/ in errors
// found inside template files. Scene checks sit in a static registry that outlives a test, so
// TearDown empties it; otherwise the marker rule of one test would also run on scenes loaded by
// later ones.
class SceneTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        templates.addDirectory(fixtureDir() + "/templates", "templates");
    }
    void TearDown() override {
        SceneChecks::clear();
        AssetTest::TearDown();
    }
    bool load(const std::string& text) { return loadSceneText(world, text, "level.json", &templates); }
    TemplateLibrary templates;
};

TEST_F(SceneTest, BuildsObjectsWithTheirPoseFlagsAndChildren) {
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Base", "layer": "building", "tag": "Home", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "scale": [2, 2, 2], "children": [
         {"name": "Door", "position": [0, 0, 1], "active": false}]},
      {"name": "Empty"}]})"))
        << testing::PrintToString(errors());
    Object* base = world.find("Base");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->layer(), layerFromName("building"));
    EXPECT_EQ(base->tag(), "Home");
    EXPECT_EQ(base->transform().localScale(), Vec3(2, 2, 2));
    Object* door = world.find("Base/Door");
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(door->activeSelf());
    // The child's position is local: one unit forward of a base turned 90 degrees about Y.
    Vec3 p = door->transform().position();
    // The base's scale counts too: local (0, 0, 1) doubles to (0, 0, 2), the turn carries it to
    // (2, 0, 0), and adding (1, 2, 3) gives (3, 2, 3). The tolerance absorbs rounding in the
    // rotation.
    EXPECT_NEAR(p.x, 1 + 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    EXPECT_NE(world.find("Empty"), nullptr);
}

TEST_F(SceneTest, ReferencesResolveByIdAndPathWhateverTheOrder) {
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "User", "components": [{"type": "AllKinds", "other": "camp/Fire", "marker": "camp"}]},
      {"id": "camp", "name": "Camp", "components": [{"type": "Marker"}], "children": [{"name": "Fire"}]}]})"))
        << testing::PrintToString(errors());
    auto* c = world.find("User")->getComponent<AllKinds>();
    EXPECT_EQ(c->other.get(), world.find("Camp/Fire"));
    // The text gives just the object's id; the type of the field selects the Marker component on
    // it.
    EXPECT_EQ(c->marker.get(), world.find("Camp")->getComponent<Marker>());
}

TEST_F(SceneTest, BadInputIsOneLineAndLeavesNothingBehind) {
    struct Case {
        const char* name;
        const char* text;
        // The parts are file, object path, field and message, with a dash where there is no object
        // or field to name. An object without a name goes by its template's name, as Windmill
        // does.
        const char* line;
    };
    // Columns count from 1: in the second line of the malformed text the first comma after "A" is
    // column 15 and the stray one column 16. Faults inside a template name the template's file,
    // and the path starts at the template's root, so BadValue reports Broken and not
    // Forest/Broken.
    const Case cases[] = {
        {"malformed", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}",
         "level.json: -: -: malformed JSON: unexpected ','; expected string literal (line 2, column 16)"},
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Catapult"}]}]})",
         "level.json: A: components[0]: unknown component type \"Catapult\""},
        {"unknown object field", R"({"objects": [{"name": "A", "colour": 1}]})",
         "level.json: A: colour: unknown object field"},
        {"unknown layer", R"({"objects": [{"name": "A", "children": [{"name": "B", "layer": "lava"}]}]})",
         "level.json: A/B: layer: unknown layer \"lava\""},
        {"reference to nothing",
         R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "other": "ghost"}]}]})",
         "level.json: A: AllKinds.other: reference to nothing: no object with id \"ghost\""},
        {"child path to nothing",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "AllKinds", "other": "a/Nope"}]}]})",
         "level.json: A: AllKinds.other: reference to nothing: no object \"a/Nope\""},
        {"component to nothing",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "AllKinds", "marker": "a"}]}]})",
         "level.json: A: AllKinds.marker: reference to nothing: object \"a\" has no component Marker"},
        {"duplicate id", R"({"objects": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]})",
         "level.json: B: id: duplicate object id \"x\""},
        {"missing template", R"({"objects": [{"template": "Windmill"}]})",
         "level.json: Windmill: template: no template named \"Windmill\""},
        {"cycle", R"({"objects": [{"template": "CycleA"}]})",
         "templates/CycleB.json: CycleA: template: cycle of template instances: CycleA -> CycleB -> CycleA"},
        {"bad value inside a template",
         R"({"objects": [{"name": "Forest", "children": [{"template": "BadValue"}]}]})",
         "templates/BadValue.json: Broken: Marker.value: expected a whole number, got \"high\""},
        {"malformed template", R"({"objects": [{"template": "Torn"}]})",
         "templates/Torn.json: -: -: malformed JSON: unexpected '}'; expected '[', '{', or a literal (line "
         "2, "
         "column 17)"},
        {"not a scene", R"([1, 2])", "level.json: -: -: a scene file holds an object {\"objects\": [...]}"},
    };
    for (const Case& c : cases) {
        // Without this, the lines of earlier cases would still be in errors() and the comparison
        // below would fail.
        Console::clearCaptured();
        EXPECT_FALSE(load(c.text)) << c.name;
        // Comparing the whole list also catches a second, follow-on error for the same fault.
        EXPECT_EQ(errors(), std::vector<std::string>{c.line}) << c.name;
        // Objects that are fine in themselves must go as well: in the duplicate id case A is valid
        // and comes before the bad B.
        EXPECT_EQ(world.objectCount(), 0u) << c.name;
    }
}

TEST_F(SceneTest, AFailedSceneLeavesTheCurrentOneAlone) {
    ASSERT_TRUE(load(R"({"objects": [{"name": "Keep"}]})"));
    EXPECT_FALSE(load(R"({"objects": [{"name": "New"}, {"name": "Bad", "scale": "big"}]})"));
    // A count of one rules out New too, which is valid but shares the text with Bad.
    EXPECT_EQ(world.objectCount(), 1u);
    EXPECT_NE(world.find("Keep"), nullptr);
}

TEST_F(SceneTest, CreationHandlersRunForActiveObjectsAndWaitForInactiveOnes) {
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "On", "components": [{"type": "Lifecycle"}]},
      {"name": "Off", "active": false, "components": [{"type": "Lifecycle"}]}]})"));
    // The exact count needs awakes to be zero when the test starts.
    EXPECT_EQ(Lifecycle::awakes, 1);
    // The handler runs within setActive itself, since the count is read straight afterwards with
    // no world update between.
    world.find("Off")->setActive(true);
    EXPECT_EQ(Lifecycle::awakes, 2);
}

TEST_F(SceneTest, ChecksWarnNamingTheObjectsAndTheSceneStillLoads) {
    // A rule of the kind the game declares: no two markers share a value.
    SceneChecks::addFor<Marker>(
        "unique marker values", [](const std::vector<Marker*>& all, SceneCheckReport& r) {
            // Starting j after i visits a pair once and skips comparing a marker with itself, so
            // two equal values give one warning. Three markers sharing a value would give three.
            for (std::size_t i = 0; i < all.size(); ++i)
                for (std::size_t j = i + 1; j < all.size(); ++j)
                    if (all[i]->value == all[j]->value)
                        r.warn("value " + std::to_string(all[i]->value) + " is used twice",
                               {&all[i]->object(), &all[j]->object()});
        });
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "A", "components": [{"type": "Marker", "value": 4}]},
      {"name": "B", "active": false, "children": [{"name": "C", "components": [{"type": "Marker", "value": 4}]}]},
      {"name": "D", "components": [{"type": "Marker", "value": 5}]}]})"));
    // C sits under the inactive B and is still reported, so checks cover inactive objects too. The
    // names follow the order of the list given to warn, as full paths.
    EXPECT_EQ(warnings(),
              std::vector<std::string>{"scene check unique marker values: value 4 is used twice: A, B/C"});
}

} // namespace
} // namespace fixtures
