/*
 * Checks how ProcessContext owns state that would otherwise be global: slots are made on first use
 * and destroyed by reset(), while kept values stay. Settings, the random source and ProcessValue
 * members are tested against the same reset. The context is shared by the whole process, so tests
 * that count on fresh slots reset it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/process_context.h"
#include "platform/core/random.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"

using namespace platform;

namespace {

std::vector<std::string> gDestroyed;

// Slots that note their end; B is made while A is made, and asks for A as it goes.
struct SlotA {
    ~SlotA() { gDestroyed.push_back("A"); }
    int value = 1;
};
struct SlotB {
    // Asking for A in the constructor completes A before B, so the reverse order of destruction
    // ends B while A still exists.
    SlotB() { ProcessContext::current().slot<SlotA>(); }
    ~SlotB() { gDestroyed.push_back("B"); }
};
struct Kept {
    int value = 0;
};

struct Values {
    bool flag = false;
    std::string text = "start";
    std::vector<int> list;
};
// These statics stand for members of the Values slot, so a write through Holder::list shows up in
// slot<Values>().list.
struct Holder {
    static inline ProcessValue<&Values::flag> flag;
    static inline ProcessValue<&Values::text> text;
    static inline ProcessValue<&Values::list> list;
};

TEST(ProcessContext, OneResetDestroysEverySlotLastMadeFirstAndKeepsTheKeptOnes) {
    ProcessContext& context = ProcessContext::current();
    context.reset();
    gDestroyed.clear();
    context.slot<SlotB>(); // makes A first
    context.slot<SlotA>().value = 5;
    context.kept<Kept>().value = 7;
    Settings::global().set("a.b", SettingValue::ofNumber(3));
    Random::seed(11);
    const float first = Random::value();

    context.reset();
    EXPECT_EQ(gDestroyed, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(context.slot<SlotA>().value, 1) << "made afresh";
    EXPECT_EQ(context.kept<Kept>().value, 7);
    EXPECT_FALSE(Settings::global().has("a.b"));
    Random::seed(11);
    EXPECT_EQ(Random::value(), first);

    // drop<T> ends one slot only.
    context.slot<SlotA>().value = 9;
    context.slot<SlotB>();
    gDestroyed.clear();
    // B stays although it asked for A when it was made. The next request for A builds a new one,
    // with value 1 instead of 9.
    context.drop<SlotA>();
    EXPECT_EQ(gDestroyed, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(context.has<SlotB>());
    EXPECT_EQ(context.slot<SlotA>().value, 1);
    context.reset();
}

TEST(ProcessContext, AProcessValueReadsAndWritesItsSlotAndTheResetGivesItsDefault) {
    ProcessContext::current().reset();
    EXPECT_FALSE(Holder::flag);
    Holder::flag = true;
    Holder::text = "set";
    Holder::list.push_back(4);
    EXPECT_TRUE(Holder::flag);
    EXPECT_EQ("<" + Holder::text + ">", "<set>");
    EXPECT_EQ(ProcessContext::current().slot<Values>().list, std::vector<int>{4});
    ProcessContext::current().reset();
    EXPECT_FALSE(Holder::flag);
    EXPECT_EQ(Holder::text.value(), "start");
    EXPECT_TRUE(Holder::list.value().empty());
}

TEST(ProcessContext, TheCurrentWorldAndItsHandlesOutliveAReset) {
    World world;
    Object* o = world.createObject("O");
    Ref<Object> ref(o);
    // The World lives on this test's stack, so the reset must leave both the current World and the
    // lookup behind Ref intact.
    ProcessContext::current().reset();
    EXPECT_EQ(&World::current(), &world);
    EXPECT_EQ(ref.get(), o);
}

} // namespace
