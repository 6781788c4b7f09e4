// The game's callback list: order, keyed removal, and listeners tied to an owner's lifetime.
#include <gtest/gtest.h>

#include <string>

#include "game/common/action.h"
#include "platform/core/component.h"
#include "platform/core/world.h"

using namespace platform;
using namespace game;

namespace {

// Checks how a callback list runs its listeners and loses them: by key, or because the component a
// listener was added with has been destroyed. Each test appends letters to a trace or counts runs,
// so both the order and the absence of a call show up.
class Owner : public Component {};

TEST(GameAction, RunsInOrderAndRemovesTheLastListenerAddedWithAKey) {
    Action action;
    std::string trace;
    // The key is this variable's address; its value is not used.
    const char key = 0;
    action.add([&] { trace += 'a'; }, &key);
    action.add([&] { trace += 'b'; });
    action.add([&] { trace += 'c'; }, &key);
    EXPECT_TRUE(action.remove(&key));
    action();
    EXPECT_EQ(trace, "ab");
    // The keyless listener 'b' is still in the list, so a null key must not match it.
    EXPECT_FALSE(action.remove(nullptr));
}

TEST(GameAction, AListenerWhoseOwnerIsDestroyedIsDroppedUnrun) {
    World world;
    World::ConstructionScope scope(world);
    Owner* kept = world.createObject("Kept")->addComponent<Owner>();
    Owner* gone = world.createObject("Gone")->addComponent<Owner>();
    Action action;
    std::string trace;
    const char key = 0;
    action.add(*kept, [&] { trace += 'k'; });
    action.add(
        *gone, [&] { trace += 'g'; }, &key);
    action.add([&] { trace += 'f'; });
    world.destroyImmediate(&gone->object());

    EXPECT_EQ(action.size(), 2u);
    EXPECT_FALSE(action.contains(&key));
    action();
    EXPECT_EQ(trace, "kf");
}

TEST(GameAction, AnOwnerDestroyedByAnEarlierListenerOfTheSamePassIsSkipped) {
    World world;
    World::ConstructionScope scope(world);
    Owner* victim = world.createObject("Victim")->addComponent<Owner>();
    Ref<Owner> victimRef(victim);
    Action action;
    int victimRuns = 0;
    action.add([&] {
        if (Owner* v = victimRef.get()) world.destroyImmediate(&v->object());
    });
    action.add(*victim, [&] { ++victimRuns; });
    action();
    // By this second pass the victim's Ref is empty, so the first listener destroys nothing again.
    action();
    EXPECT_EQ(victimRuns, 0);
    EXPECT_EQ(action.size(), 1u);
}

} // namespace
