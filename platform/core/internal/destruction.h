#pragma once
// Private to platform/core: marking objects and components for destruction,
// delayed destruction in game time, and removal with the disable and destroy
// handlers in their order.
#include <vector>

#include "platform/core/ref.h"

namespace platform {

class Object;
class Component;
class Clock;
class ObjectStore;
class Lifecycle;
class RoutineScheduler;

class Destruction {
public:
    Destruction(ObjectStore& store, Lifecycle& lifecycle, RoutineScheduler& routines, const Clock& clock)
        : store_(store), lifecycle_(lifecycle), routines_(routines), clock_(clock) {}

    void destroy(Object* o, float delay);
    void destroy(Component* c, float delay);
    // Removes what has been marked and what has come due, until nothing is left.
    void removeMarked();
    // Removes now. Handlers: disable for the whole subtree, then destroy; then
    // the objects go, each after everything below it.
    void removeObjectNow(Object& o, bool runHandlers);
    void removeComponentNow(Component& c, bool runHandlers);

private:
    struct DelayedDestroy {
        Ref<Object> object;
        Ref<Component> component;
        double due;
    };
    void markForDestroy(Object& o);
    void freeTree(Object& o);

    ObjectStore& store_;
    Lifecycle& lifecycle_;
    RoutineScheduler& routines_;
    const Clock& clock_;
    std::vector<Ref<Object>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    std::vector<DelayedDestroy> delayed_;
};

} // namespace platform
