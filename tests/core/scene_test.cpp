/*
 * Runs scene changes through a build list of named builder functions and checks what is left in
 * the World afterwards. loadFirstScene() builds at once, while loadScene() only asks for a change
 * that runFrame() carries out. Counter tallies awake() calls in a static shared by the tests, so
 * each test sets it to zero itself before it counts.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"

using namespace platform;

namespace {
class Counter : public Behaviour {
public:
    static inline int awakes = 0;
    void awake() override { ++awakes; }
};
} // namespace

TEST(Scenes, ReloadKeepsSurvivorsAndRecreatesTheRest) {
    World world;
    world.scenes().setBuildList({{"splash",
                                  [](World& w) {
                                      w.createObject("SplashThing")->addComponent<Counter>();
                                      return true;
                                  }},
                                 {"game", [](World& w) {
                                      w.createObject("GameThing")->addComponent<Counter>();
                                      return true;
                                  }}});
    Counter::awakes = 0;
    ASSERT_TRUE(world.loadFirstScene(0));
    Object* keeper = world.createObject("Keeper");
    Object* keeperChild = world.createObject("Child", &keeper->transform());
    // Keeping a child keeps its parent too: "Keeper/Child" is still found after the load, so the
    // root survives with it.
    world.keepAcrossSceneLoads(keeperChild);
    Ref<Object> splash(world.find("SplashThing"));

    world.scenes().loadScene(1);
    EXPECT_TRUE(splash); // replaced at the end of the frame
    world.runFrame(1.0f / 60);
    EXPECT_FALSE(splash);
    EXPECT_EQ(world.scenes().activeIndex(), 1);
    EXPECT_EQ(world.scenes().activeName(), "game");
    EXPECT_NE(world.find("GameThing"), nullptr);
    EXPECT_NE(world.find("Keeper/Child"), nullptr);

    Ref<Object> game(world.find("GameThing"));
    world.scenes().reloadActiveScene();
    world.runFrame(1.0f / 60);
    EXPECT_FALSE(game);
    EXPECT_NE(world.find("GameThing"), nullptr);
    // One awake each for the splash scene, the game scene and its reload; the two roots left are
    // Keeper and the new GameThing.
    EXPECT_EQ(Counter::awakes, 3);
    EXPECT_EQ(world.roots().size(), 2u);
}

TEST(Scenes, FailingSourceLeavesCurrentSceneAndNothingHalfBuilt) {
    World world;
    world.scenes().setBuildList({{"good",
                                  [](World& w) {
                                      w.createObject("Good");
                                      return true;
                                  }},
                                 {"bad", [](World& w) {
                                      w.createObject("Half")->addComponent<Counter>();
                                      return false;
                                  }}});
    ASSERT_TRUE(world.loadFirstScene(0));
    Counter::awakes = 0;
    world.scenes().loadScene(1);
    // The builder makes Half and then returns false, so the load is undone: Half is gone and its
    // Counter was never woken.
    world.runFrame(1.0f / 60);
    EXPECT_EQ(world.scenes().activeIndex(), 0);
    EXPECT_NE(world.find("Good"), nullptr);
    EXPECT_EQ(world.find("Half"), nullptr);
    EXPECT_EQ(Counter::awakes, 0);
    world.scenes().loadScene(7); // not in the build list: an error line, no load
    EXPECT_FALSE(world.scenes().loadPending());
}
