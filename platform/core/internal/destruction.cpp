/*
 * Splits destruction into a request and a later removal. destroy() marks its target and queues a
 * Ref to it, or files an entry with a due time when given a delay; removeMarked() turns due
 * entries into ordinary requests and drains both queues, components before objects. Removal runs
 * the disable and destroy handlers first, then stops routines, gives up the update slot and frees.
 * Handlers can destroy further things, so Refs are checked again after they run.
 */
#include "platform/core/internal/destruction.h"

#include "platform/core/internal/lifecycle.h"
#include "platform/core/internal/object_store.h"
#include "platform/core/internal/world_access.h"
#include "platform/core/routine.h"

namespace platform {

// Marks the whole subtree, so a later destroy() of a child returns early: removing the top object
// takes the child along.
void Destruction::markForDestroy(Object& o) {
    WorldAccess::lifecycle(o).markedForDestroy = true;
    for (Transform* c : o.transform().children()) markForDestroy(c->object());
}

void Destruction::destroy(Object* o, float delay) {
    if (!o) return;
    if (delay > 0) {
        // The target stays unmarked while it waits. If something else destroys it sooner, the Ref
        // reads null and the entry does nothing.
        delayed_.push_back({Ref<Object>(o), {}, clock_.time() + double(delay)});
        return;
    }
    if (o->isMarkedForDestroy()) return;
    markForDestroy(*o);
    pendingObjects_.push_back(Ref<Object>(o));
}

void Destruction::destroy(Component* c, float delay) {
    if (!c) return;
    if (delay > 0) {
        delayed_.push_back({{}, Ref<Component>(c), clock_.time() + double(delay)});
        return;
    }
    ComponentLifecycle& l = WorldAccess::lifecycle(*c);
    if (l.markedForDestroy) return;
    l.markedForDestroy = true;
    pendingComponents_.push_back(Ref<Component>(c));
}

void Destruction::removeMarked() {
    // Delayed destruction that has come due, in the order it was asked for.
    std::vector<DelayedDestroy> due;
    // Waiting entries slide down in place: for due, waiting, due, waiting, the two waiting ones
    // end at 0 and 1 and the resize cuts the list to 2.
    std::size_t kept = 0;
    for (auto& d : delayed_) {
        if (clock_.time() + kTimeSlack >= d.due)
            due.push_back(d);
        else
            delayed_[kept++] = d;
    }
    delayed_.resize(kept);
    for (auto& d : due) {
        if (Object* o = d.object.get()) destroy(o, 0);
        if (Component* c = d.component.get()) destroy(c, 0);
    }
    // Handlers may queue more, so this repeats until both queues are empty. Each batch is moved
    // out first, since a push during the walk could reallocate the vector.
    while (!pendingComponents_.empty() || !pendingObjects_.empty()) {
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& c : comps)
            if (c) removeComponentNow(*c, true);
        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& o : objs)
            if (o) removeObjectNow(*o, true);
    }
}

void Destruction::removeComponentNow(Component& c, bool runHandlers) {
    Ref<Component> self(&c);
    ComponentLifecycle& l = WorldAccess::lifecycle(c);
    if (runHandlers) {
        if (l.enabledCalled) {
            // Cleared before the call, so a handler that gets back here does not run onDisable()
            // twice.
            l.enabledCalled = false;
            c.onDisable();
        }
        // l lives inside the component, so self must be tested before l is read.
        if (self && l.awoken) c.onDestroy();
    }
    if (!self) return;
    routines_.stopAll(&c);
    lifecycle_.removeFromUpdates(c);
    auto& list = WorldAccess::components(c.object());
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            list.erase(it);
            break;
        }
}

void Destruction::removeObjectNow(Object& o, bool runHandlers) {
    Ref<Object> self(&o);
    markForDestroy(o);
    if (runHandlers) {
        // Parents come before children, level by level. The walk is by index because the vector
        // grows under it.
        std::vector<Object*> subtree{&o};
        for (std::size_t i = 0; i < subtree.size(); ++i)
            for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->object());
        std::vector<Ref<Component>> comps;
        for (Object* s : subtree)
            for (auto& c : s->components()) comps.push_back(Ref<Component>(c.get()));
        for (auto& c : comps)
            if (c && WorldAccess::lifecycle(*c).enabledCalled) {
                WorldAccess::lifecycle(*c).enabledCalled = false;
                c->onDisable();
            }
        for (auto& c : comps)
            if (c && WorldAccess::lifecycle(*c).awoken) c->onDestroy();
        if (!self) return;
    }
    freeTree(o);
}

void Destruction::freeTree(Object& o) {
    WorldAccess::lifecycle(o).markedForDestroy = true;
    // Children go first, the last one first, so each object is freed after everything below it.
    while (!o.transform().children().empty()) freeTree(o.transform().children().back()->object());
    for (auto& c : o.components()) {
        routines_.stopAll(c.get());
        lifecycle_.removeFromUpdates(*c);
    }
    // Unlinking shortens the parent's child list, which is what ends the loop above in the calling
    // freeTree().
    if (o.transform().parent())
        WorldAccess::detachFromParent(o.transform());
    else
        store_.removeRoot(o);
    store_.free(o);
}

} // namespace platform
