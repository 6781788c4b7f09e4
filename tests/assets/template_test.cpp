// Templates: by resource name, instances inside scenes with overrides, and
// references inside an instance pointing inside it.
#include <gtest/gtest.h>

#include "asset_test_support.h"
#include "platform/assets/scene_loader.h"
#include "platform/assets/template_library.h"
#include "platform/core/resources.h"

namespace fixtures {
namespace {

// Makes instances of template files in two ways, by name through Resources::instantiate and as
// entries of a scene text through loadSceneText, and checks that they share nothing with each
// other. References are compared as pointers, because instances of one template have equal names
// inside and a name alone would not show which copy was reached. Expected numbers such as a marker
// value of 1 or a crown at height 3 come from the fixture templates, so editing those files means
// editing the tests.
TEST_F(TemplateTest, LoadedByNameTwiceGivesIndependentCopies) {
    Object* a = Resources::instantiate("Tree", {5, 0, 0}, identityRotation());
    Object* b = Resources::instantiate("Tree", {-5, 0, 0}, identityRotation());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform().position(), Vec3(5, 0, 0));
    // Written after both trees exist; b would show 99 if they shared the component.
    a->getComponent<Marker>()->value = 99;
    EXPECT_EQ(b->getComponent<Marker>()->value, 1);
    ASSERT_NE(b->transform().find("Crown"), nullptr);
    EXPECT_NE(a->transform().find("Crown"), b->transform().find("Crown"));
    // Two trees, each a root with its Crown.
    EXPECT_EQ(world.objectCount(), 4u);
}

TEST_F(TemplateTest, ReferencesInsideAnInstancePointInsideIt) {
    Object* first = Resources::instantiate("Turret");
    Object* second = Resources::instantiate("Turret");
    // The second turret matters most: a lookup across the whole world could bind its fields to the
    // first one's Barrel.
    for (Object* t : {first, second}) {
        auto* c = t->getComponent<AllKinds>();
        Object* barrel = &t->transform().find("Barrel")->object();
        EXPECT_EQ(c->other.get(), barrel);
        EXPECT_EQ(c->marker.get(), barrel->getComponent<Marker>());
        EXPECT_EQ(c->targets.at(0).get(), &t->transform().find("Barrel/Tip")->object());
    }
}

TEST_F(TemplateTest, LaterInstancesComeFromTheFileNotFromEarlierInstances) {
    // Every instance after the first is made from a compiled copy of the template, so changes to the
    // first (values, references, its children) must not reach later ones.
    Object* first = Resources::instantiate("Turret");
    ASSERT_NE(first, nullptr);
    auto* c = first->getComponent<AllKinds>();
    c->label = "changed";
    // Points the reference at the turret itself, so a later instance that copied it would refer to
    // a foreign object and not to its own Barrel.
    c->other = Ref<Object>(first);
    c->targets.clear();
    c->setEnabled(false);
    first->transform().find("Barrel")->object().getComponent<Marker>()->value = 42;
    // The Tip is gone at once, before the second turret is made, so a copy taken from the first
    // would lack it.
    world.destroyImmediate(&first->transform().find("Barrel/Tip")->object());

    Object* second = Resources::instantiate("Turret", {1, 2, 3}, identityRotation());
    ASSERT_NE(second, nullptr);
    auto* d = second->getComponent<AllKinds>();
    Object& barrel = second->transform().find("Barrel")->object();
    EXPECT_EQ(d->label, "hello");
    EXPECT_TRUE(d->enabled());
    EXPECT_EQ(d->other.get(), &barrel);
    EXPECT_EQ(d->marker.get(), barrel.getComponent<Marker>());
    EXPECT_EQ(barrel.getComponent<Marker>()->value, 5);
    // Guards the index below, since the first turret's list was emptied.
    ASSERT_EQ(d->targets.size(), 1u);
    EXPECT_EQ(d->targets[0].get(), &second->transform().find("Barrel/Tip")->object());
    EXPECT_EQ(second->transform().position(), Vec3(1, 2, 3));
}

TEST_F(TemplateTest, AMissingOrBrokenTemplateIsAnErrorAndAbsent) {
    // Asking whether a template exists logs nothing: the three errors below belong to the three
    // instantiate calls.
    EXPECT_FALSE(Resources::exists("Windmill"));
    EXPECT_EQ(Resources::instantiate("Windmill"), nullptr);
    // This file is found but has a bad value, so the result is null and not a half-built object;
    // the count at the end confirms that nothing stays in the world.
    EXPECT_EQ(Resources::instantiate("BadValue"), nullptr);
    EXPECT_EQ(Resources::instantiate("../templates/Tree"), nullptr); // names never leave the template folders
    EXPECT_EQ(errors(),
              (std::vector<std::string>{
                  "no template named \"Windmill\"",
                  "templates/BadValue.json: Broken: Marker.value: expected a whole number, got \"high\"",
                  "no template named \"../templates/Tree\""}));
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(TemplateTest, InactivePartsOfAnInstanceWaitForActivation) {
    Object* lamp = Resources::instantiate("Lamp");
    // One handler has run with the instance, and the one on Bulb is still waiting because Bulb
    // starts inactive.
    EXPECT_EQ(Lifecycle::awakes, 1);
    lamp->transform().find("Bulb")->object().setActive(true);
    EXPECT_EQ(Lifecycle::awakes, 2);
}

TEST_F(TemplateTest, SceneInstancesTakeOverridesOfObjectAndComponentFields) {
    // Fields beside template change the instance's root, overrides reaches children by their name
    // in the template, and children adds new objects beneath the root. The first Tree changes its
    // position alone and so shows the template's own values for comparison.
    ASSERT_TRUE(loadSceneText(world, R"({"objects": [
      {"name": "Forest", "children": [
        {"template": "Tree", "position": [1, 0, 0]},
        {"template": "Tree", "id": "oak", "name": "Oak", "position": [2, 0, 0], "layer": "Default",
         "components": [{"type": "Marker", "value": 9}, {"type": "Lifecycle"}],
         "overrides": {"Crown": {"scale": [3, 3, 3], "components": [{"type": "Marker", "value": 8}]}},
         "children": [{"name": "Nest"}]}]},
      {"name": "Woodcutter", "components": [{"type": "AllKinds", "other": "oak/Crown", "marker": "oak"}]}]})",
                              "forest.json", &templates))
        << testing::PrintToString(errors());
    // An instance given no name keeps the template's, here Tree.
    Object* plain = world.find("Forest/Tree");
    Object* oak = world.find("Forest/Oak");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(plain->getComponent<Marker>()->value, 1);
    EXPECT_EQ(plain->layer(), 9); // the template's "resource" layer
    EXPECT_EQ(oak->layer(), 0);
    // A component entry is matched by type: Marker is already on the root, so its value changes
    // from 1 to 9 and no second Marker appears.
    EXPECT_EQ(oak->getComponents<Marker>().size(), 1u); // changed in place, not added
    EXPECT_EQ(oak->getComponent<Marker>()->value, 9);
    EXPECT_NE(oak->getComponent<Lifecycle>(), nullptr); // a type the template lacks is added
    Object* crown = world.find("Forest/Oak/Crown");
    EXPECT_EQ(crown->transform().localScale(), Vec3(3, 3, 3));
    EXPECT_EQ(crown->transform().localPosition(), Vec3(0, 3, 0)); // not overridden: the template's value
    EXPECT_EQ(crown->getComponent<Marker>()->value, 8);
    EXPECT_NE(world.find("Forest/Oak/Nest"), nullptr);
    auto* cutter = world.find("Woodcutter")->getComponent<AllKinds>();
    // The path starts at an id given in the scene and goes on to a child that came from the
    // template, so instances must be complete before references are bound.
    EXPECT_EQ(cutter->other.get(), crown);
    // Reaches the Marker that the template supplied and the scene changed, not a separate copy.
    EXPECT_EQ(cutter->marker.get(), oak->getComponent<Marker>());
}

// The override for Trunk is empty and would change nothing, yet the unknown name alone makes the
// load fail.
TEST_F(TemplateTest, AnOverrideOfAChildTheTemplateLacksIsAnError) {
    EXPECT_FALSE(loadSceneText(world, R"({"objects": [{"template": "Tree", "overrides": {"Trunk": {}}}]})",
                               "forest.json", &templates));
    EXPECT_EQ(errors(),
              std::vector<std::string>{"forest.json: Tree: overrides: no child \"Trunk\" in the template"});
    // The Tree itself is valid but must not remain after the failed load.
    EXPECT_EQ(world.objectCount(), 0u);
}

} // namespace
} // namespace fixtures
