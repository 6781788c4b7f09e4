/*
 * Steps a World by hand and checks the order in which it calls the handlers of its behaviours,
 * when destroyed objects go, what a Ref reads afterwards, and how lookups walk the hierarchy.
 * Probes append each handler they run to the shared gLog, and tests compare the whole log, so an
 * extra or missing call fails as well as a wrong order. Clearing gLog between steps narrows a
 * check to what the next step causes. The last test does without probes and makes systems from
 * inside a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"

using namespace platform;

namespace {
std::vector<std::string> gLog;

// Writes each handler it runs as "<name>.<handler>".
class Probe : public Behaviour {
public:
    std::string tag;
    // Runs after the update is logged, which lets a test create or destroy things, or clear gLog,
    // in the middle of a frame.
    std::function<void(Probe&)> onUpdate;
    void awake() override { gLog.push_back(tag + ".awake"); }
    void onEnable() override { gLog.push_back(tag + ".enable"); }
    void start() override { gLog.push_back(tag + ".start"); }
    void update() override {
        gLog.push_back(tag + ".update");
        if (onUpdate) onUpdate(*this);
    }
    void onDisable() override { gLog.push_back(tag + ".disable"); }
    void onDestroy() override { gLog.push_back(tag + ".destroy"); }
};

// The tag is still empty while addComponent runs, so handlers called in there log without a name.
// Tests that add probes outside a scene build clear gLog before they compare it.
Probe* addProbe(Object* o, std::string tag) {
    auto* p = o->addComponent<Probe>();
    p->tag = std::move(tag);
    return p;
}

// Tags are set after addComponent, so build inside a construction scope.
SceneSource sceneOf(std::function<void(World&)> build) {
    // Captures build by value because the returned source runs after sceneOf has returned. The
    // true result tells the loader that the scene was built.
    return [build](World& w) {
        build(w);
        return true;
    };
}

class LifecycleTest : public ::testing::Test {
protected:
    // gLog outlives each test, so entries from the one before have to go.
    void SetUp() override { gLog.clear(); }
    World world;
};
} // namespace

TEST_F(LifecycleTest, SceneLoadAwakensInHierarchyOrderBeforeAnyStart) {
    ASSERT_TRUE(world.loadFirstScene(sceneOf([](World& w) {
                                         Object* a = w.createObject("A");
                                         addProbe(a, "a");
                                         Object* child = w.createObject("A1", &a->transform());
                                         addProbe(child, "a1");
                                         Object* hidden = w.createObject("Hidden");
                                         hidden->setActive(false);
                                         addProbe(hidden, "h");
                                         addProbe(w.createObject("B"), "b");
                                     }),
                                     "test"));
    // Each object gets awake and enable together before the next one's turn, parent before child.
    // The hidden object logs nothing.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.awake", "a.enable", "a1.awake", "a1.enable", "b.awake",
                                              "b.enable"}));
    gLog.clear();
    world.runFrame(1.0f / 60);
    // All starts come before the first update, so an update can rely on every active probe here
    // having started.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.start", "a1.start", "b.start", "a.update", "a1.update",
                                              "b.update"}));

    // The inactive object runs its creation handler at its first activation.
    gLog.clear();
    world.find("Hidden")->setActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"h.awake", "h.enable"}));
}

TEST_F(LifecycleTest, ApplicationLoadHookRunsBeforeCreationHandlers) {
    world.addApplicationLoadHook([] { gLog.push_back("app.load"); });
    ASSERT_TRUE(world.loadFirstScene(sceneOf([](World& w) { addProbe(w.createObject("A"), "a"); }), "test"));
    EXPECT_EQ(gLog, (std::vector<std::string>{"app.load", "a.awake", "a.enable"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    Object* o = world.createObject("A");
    Probe* p = addProbe(o, "a");
    p->onUpdate = [](Probe& self) {
        // The count check lets only one extra probe be added; without it, each update would add
        // another.
        if (self.object().getComponents<Probe>().size() == 1) addProbe(&self.object(), "late");
    };
    world.runFrame(1.0f / 60);
    gLog.clear();
    world.runFrame(1.0f / 60);
    EXPECT_EQ(gLog, (std::vector<std::string>{"late.start", "a.update", "late.update"}));
}

TEST_F(LifecycleTest, DisabledBehaviourStartsWhenFirstEnabled) {
    Object* o = world.createObject("A");
    Probe* p = addProbe(o, "a");
    // Disabling before the first frame postpones start() rather than skipping it: it comes with
    // the first frame after the probe is enabled.
    p->setEnabled(false);
    world.runFrame(1.0f / 60);
    EXPECT_FALSE(p->hasStarted());
    p->setEnabled(true);
    world.runFrame(1.0f / 60);
    EXPECT_TRUE(p->hasStarted());
}

TEST_F(LifecycleTest, DestroyAtEndOfFrameAndRefsReadAbsentAfter) {
    Object* parent = world.createObject("P");
    Object* child = world.createObject("C", &parent->transform());
    addProbe(parent, "p");
    addProbe(child, "c");
    // Only the parent gets destroyed below, so the refs to the child and to its component check
    // that the whole subtree goes with it.
    Ref<Object> parentRef(parent), childRef(child);
    Ref<Probe> probeRef(child->getComponent<Probe>());
    world.runFrame(1.0f / 60);
    gLog.clear();

    Probe* killer = addProbe(world.createObject("K"), "k");
    bool aliveAfterMark = false;
    killer->onUpdate = [&](Probe&) {
        world.destroy(parentRef.get());
        aliveAfterMark = parentRef && parentRef->isMarkedForDestroy();
        // Clearing after the destroy call drops all that was logged up to then. The disable
        // handlers expected below must therefore run later, at the end of the frame, and not
        // inside destroy().
        gLog.clear();
    };
    world.runFrame(1.0f / 60);
    EXPECT_TRUE(aliveAfterMark); // marked at once, removed at the end of the frame
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef, nullptr);
    // Disable handlers for the subtree, then destroy handlers.
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.disable", "c.disable", "p.destroy", "c.destroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyUsesGameTime) {
    Object* o = world.createObject("A");
    Ref<Object> ref(o);
    world.destroy(o, 0.5f);
    int frames = 0;
    // At 0.1 s a frame, the 0.5 s delay is up in the fifth frame. The limit of 100 ends the loop
    // if the object never goes.
    while (ref && frames < 100) {
        world.runFrame(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 5);

    Object* paused = world.createObject("B");
    Ref<Object> pausedRef(paused);
    world.destroy(paused, 0.1f);
    world.clock().setTimeScale(0);
    // A full second of frame time passes here, but at time scale 0 none of it counts towards the
    // 0.1 s delay.
    for (int i = 0; i < 10; ++i) world.runFrame(0.1f);
    EXPECT_TRUE(pausedRef);
    world.clock().setTimeScale(1);
    world.runFrame(0.1f);
    EXPECT_FALSE(pausedRef);
}

TEST_F(LifecycleTest, DestroyImmediateAndStaleHandleReuse) {
    Object* o = world.createObject("A");
    Ref<Object> ref(o);
    world.destroyImmediate(o);
    EXPECT_FALSE(ref);
    // A new object may reuse the slot; the old ref must still read absent.
    Object* other = world.createObject("B");
    EXPECT_FALSE(ref);
    EXPECT_NE(ref, Ref<Object>(other));
}

TEST_F(LifecycleTest, DeactivationDisablesWholeSubtreeOnce) {
    Object* a = world.createObject("A");
    Object* b = world.createObject("B", &a->transform());
    addProbe(a, "a");
    addProbe(b, "b");
    // B is switched off by its own flag first. Turning A off then has nothing left to disable in
    // B, and turning A back on doesn't wake B, as its own flag is still off.
    b->setActive(false);
    gLog.clear();
    a->setActive(false);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.disable"}));
    gLog.clear();
    a->setActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.enable"}));
    EXPECT_FALSE(b->activeInHierarchy());
}

TEST_F(LifecycleTest, ComponentLookupsInChildrenAndParents) {
    Object* root = world.createObject("R");
    Object* c1 = world.createObject("C1", &root->transform());
    Object* c11 = world.createObject("C11", &c1->transform());
    Object* c2 = world.createObject("C2", &root->transform());
    Probe* p11 = addProbe(c11, "c11");
    Probe* p2 = addProbe(c2, "c2");
    EXPECT_EQ(root->getComponentInChildren<Probe>(), p11); // depth first, in order
    // The search upwards begins with the object itself, so C11 finds its own probe.
    EXPECT_EQ(c11->getComponentInParent<Probe>(), p11);
    EXPECT_EQ(root->getComponentsInChildren<Probe>(), (std::vector<Probe*>{p11, p2}));
    c1->setActive(false);
    // Turning C1 off hides C11 below it from the search, which goes on to C2. Passing true
    // includes inactive objects, and find() by path reaches them too.
    EXPECT_EQ(root->getComponentInChildren<Probe>(), p2);
    EXPECT_EQ(root->getComponentInChildren<Probe>(true), p11);
    EXPECT_EQ(world.find("R/C1/C11"), c11);
}

namespace {
// Systems that make more systems from inside their frame hooks, as a service
// started by another service's event does.
struct Spawned : System {
    explicit Spawned(World&) {}
    int polls = 0;
    void pollInput() override { ++polls; }
};
template <int N> struct Spawner : System {
    explicit Spawner(World& w) : world(w) {}
    World& world;
    // Each spawner asks for the next one, so Spawner<0> sets off a chain that makes the systems 1
    // to 12 while the World is polling.
    void pollInput() override { world.system<Spawner<N + 1>>(); }
    void animate(float) override { world.system<Spawned>(); }
};
// Ends the chain; without this specialisation the template would instantiate itself without end.
template <> struct Spawner<12> : System {
    explicit Spawner(World&) {}
};
} // namespace

TEST(SystemsTest, ASystemMadeInsideAFrameHookJoinsTheFrameSafely) {
    World world;
    world.system<Spawner<0>>();
    // Two frames are enough only if a new system is polled in the frame that makes it: with one
    // link a frame, the chain would stop at Spawner<2>. The second frame also gives Spawned, first
    // made in animate(), a poll to count.
    world.runFrame(1.0f / 60);
    world.runFrame(1.0f / 60);
    ASSERT_NE(world.findSystem<Spawner<12>>(), nullptr);
    EXPECT_GE(world.findSystem<Spawned>()->polls, 1);
}
