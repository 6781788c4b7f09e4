#pragma once
// Private to platform/core: the one door between the World's parts (object
// store, lifecycle, destruction, scenes, frame) and the runtime classes they
// keep. Objects, components and transforms report changes to their World
// through it; the World's parts read and write the bookkeeping those classes
// hold for them through it. Nothing outside platform/core includes this.
#include <memory>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"

namespace platform {

class World;
class ObjectStore;
class Lifecycle;
class Destruction;

class WorldAccess {
public:
    // Reports from objects, components and transforms to their World.
    static void componentAdded(World& world, Component& component);
    static void behaviourEnabledChanged(World& world, Behaviour& behaviour);
    static void activeChanged(World& world, Object& object, bool nowActive);
    static void addRoot(World& world, Object& object);
    static void removeRoot(World& world, Object& object);
    static int rootIndex(const World& world, const Object& object);
    static std::size_t openConstructionScope(World& world);
    static void closeConstructionScope(World& world);
    static void discardConstruction(World& world, std::size_t firstCreated);
    // The World the static helpers (Time, Random...) read (null for none).
    static void makeCurrent(World* world);

    // The bookkeeping kept on the runtime classes.
    static ComponentLifecycle& lifecycle(Component& c) { return c.lifecycle_; }
    static ObjectLifecycle& lifecycle(Object& o) { return o.lifecycle_; }
    static const ObjectLifecycle& lifecycle(const Object& o) { return o.lifecycle_; }
    static std::vector<std::unique_ptr<Component>>& components(Object& o) { return o.components_; }
    static void attach(Transform& child, Transform& parent) { child.attachTo(parent); }
    static void detachFromParent(Transform& t) { t.detachFromParent(); }

    // The clock and the scene manager, driven by the frame and scene loads.
    static void beginFrame(Clock& clock, float realDelta) { clock.beginFrame(realDelta); }
    static bool takeOwedFixedStep(Clock& clock, int stepsRun) { return clock.takeOwedFixedStep(stepsRun); }
    static void setInFixedStep(Clock& clock, bool inFixedStep) { clock.setInFixedStep(inFixedStep); }
    static int takePendingLoad(SceneManager& scenes) { return scenes.takePendingLoad(); }
    static void setActiveIndex(SceneManager& scenes, int index) { scenes.setActiveIndex(index); }
    static void setActiveName(SceneManager& scenes, std::string name) {
        scenes.setActiveName(std::move(name));
    }
};

} // namespace platform
