#pragma once
// Private to platform/core: creation, enabling, first-frame starts and the
// update list of one World, and the construction scopes that hold creation
// handlers back until a whole scene or copy is built.
#include <cstddef>
#include <vector>

#include "platform/core/ref.h"

namespace platform {

class Object;
class Component;
class Behaviour;
class RoutineScheduler;

class Lifecycle {
public:
    explicit Lifecycle(RoutineScheduler& routines) : routines_(routines) {}

    // Construction scopes. Opening returns the mark discardCreated() takes.
    std::size_t openScope();
    // True when the outermost scope closed: creation handlers are now due.
    bool closeScope();
    bool constructing() const { return depth_ > 0; }
    void objectCreated(Object& o);
    // The mark for what is made from now on.
    std::size_t createdCount() const { return createdInScope_.size(); }
    // Objects made since the mark, in creation order, no longer recorded.
    std::vector<Ref<Object>> takeCreatedSince(std::size_t mark);
    // Objects made since the mark, still recorded.
    std::vector<Object*> createdSince(std::size_t mark) const;
    // Runs the creation handlers of the active objects made in the scopes.
    void finishConstruction();

    void componentAdded(Component& c);
    void activeChanged(Object& o, bool nowActive);
    void behaviourEnabledChanged(Behaviour& b);

    // Components whose creation handler ran, in creation order; removed ones leave holes.
    const std::vector<Component*>& updateList() const { return updateList_; }
    void removeFromUpdates(Component& c);
    void compactUpdates();
    void runPendingStarts();

private:
    void activateComponent(Component& c);
    void activateTree(Object& o);
    void deactivateTree(Object& o);
    void queueStart(Component& c);

    RoutineScheduler& routines_;
    std::vector<Component*> updateList_;
    bool updateListHasHoles_ = false;
    std::vector<Ref<Component>> pendingStarts_;
    // Made while a construction scope is open, in creation order.
    std::vector<Ref<Object>> createdInScope_;
    std::vector<Ref<Component>> componentsInScope_;
    int depth_ = 0;
};

} // namespace platform
