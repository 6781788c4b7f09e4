// Instantiating a live tree: deep copy, internal references remapped,
// outside ones kept, creation handlers as for any new object.
#include <gtest/gtest.h>

#include "asset_test_support.h"
#include "platform/assets/instantiate.h"

namespace fixtures {
namespace {

using InstantiateTest = AssetTest;

TEST_F(InstantiateTest, CopiesFieldsAndRemapsReferencesInsideTheTree) {
    Object* outside = world.createObject("Outside");
    Marker* outsideMarker = outside->addComponent<Marker>();
    Object* root = world.createObject("Cart");
    Object* wheel = world.createObject("Wheel", &root->transform());
    Marker* wheelMarker = wheel->addComponent<Marker>();
    wheelMarker->value = 4;
    auto* c = root->addComponent<AllKinds>();
    c->count = 11;
    c->mood = Mood::Angry;
    c->other = wheel;
    c->marker = wheelMarker;
    // One target inside the tree and one outside it in the same list, so each element has to be
    // decided on its own.
    c->targets = {Ref<Object>(wheel), Ref<Object>(outside)};
    c->levels = {Level{2, 3.5f, {"axe"}}};
    c->spawn = {"Tree"};
    // This one sits on the child and points at a component outside the tree, so keeping outside
    // references is tested below the root as well.
    auto* outward = wheel->addComponent<AllKinds>();
    outward->marker = outsideMarker;

    Object* copy = instantiate(*root, {0, 0, 10}, quatFromEuler({0, 90, 0}));
    ASSERT_NE(copy, nullptr);
    // The search starts at the copy, so it finds the copy's own Wheel and not the source's.
    Object* copyWheel = &copy->transform().find("Wheel")->object();
    ASSERT_NE(copyWheel, wheel);
    auto* cc = copy->getComponent<AllKinds>();
    EXPECT_EQ(cc->count, 11);
    EXPECT_EQ(cc->mood, Mood::Angry);
    EXPECT_EQ(cc->spawn.name, "Tree");
    ASSERT_EQ(cc->levels.size(), 1u);
    EXPECT_EQ(cc->levels[0].unlocks, std::vector<std::string>{"axe"});
    EXPECT_EQ(cc->other.get(), copyWheel);
    EXPECT_EQ(cc->marker.get(), copyWheel->getComponent<Marker>());
    EXPECT_EQ(copyWheel->getComponent<Marker>()->value, 4);
    EXPECT_EQ(cc->targets[0].get(), copyWheel);
    EXPECT_EQ(cc->targets[1].get(), outside); // outside the tree: kept
    EXPECT_EQ(copyWheel->getComponent<AllKinds>()->marker.get(), outsideMarker);
    EXPECT_EQ(copy->transform().position(), Vec3(0, 0, 10));
    // The source is untouched.
    EXPECT_EQ(c->other.get(), wheel);
}

TEST_F(InstantiateTest, UnderAParentAndInsideItsOwnSource) {
    Object* root = world.createObject("Root");
    world.createObject("Child", &root->transform());
    // The new parent is the very object being copied, so the source gains a child through the
    // copying. Root and Child are copied as they stood before: two objects become four, and the
    // copy has one child, not two.
    Object* copy = instantiate(*root, &root->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &root->transform());
    EXPECT_EQ(root->transform().childCount(), 2u);
    EXPECT_EQ(copy->transform().childCount(), 1u); // the copy does not copy itself
    EXPECT_EQ(world.objectCount(), 4u);
}

TEST_F(InstantiateTest, ActiveCopiesWakeAtOnceInactiveOnesAtActivation) {
    Object* root = world.createObject("Root");
    root->addComponent<Lifecycle>();
    Object* off = world.createObject("Off", &root->transform());
    off->setActive(false);
    off->addComponent<Lifecycle>();
    // Building the source may have counted as well, so the counters start again from zero just
    // before the copy.
    Lifecycle::reset();
    Object* copy = instantiate(*root);
    // Only the copied Root wakes. The copy of Off keeps its inactive state, and its handler waits
    // until setActive(true) brings the count to 2.
    EXPECT_EQ(Lifecycle::awakes, 1);
    copy->transform().find("Off")->object().setActive(true);
    EXPECT_EQ(Lifecycle::awakes, 2);
}

TEST_F(InstantiateTest, AnUnregisteredComponentFailsWithNothingLeft) {
    // A class local to this test, which no call registers. It sits on the child, so the error has
    // to name the path Root/Child.
    struct Loose : Component {};
    Object* root = world.createObject("Root");
    world.createObject("Child", &root->transform())->addComponent<Loose>();
    EXPECT_EQ(instantiate(*root), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "Root/Child: cannot copy a component of a class that is not registered"});
    // Just the two source objects remain: the failed copy leaves no half-built root in the world.
    EXPECT_EQ(world.objectCount(), 2u);
}

} // namespace
} // namespace fixtures
