/*
 * Decides when a component's awake, enable, start and disable handlers run. A new component is
 * activated at once, or recorded while a construction scope is open and activated later by
 * finishConstruction(). Activation takes an update slot, calls awake() once, then onEnable(), and
 * queues the start for runPendingStarts(). The flags in ComponentLifecycle say which handlers have
 * run; they change before the call, so a handler that re-enters this code does not repeat it.
 */
#include "platform/core/internal/lifecycle.h"

#include "platform/core/internal/world_access.h"
#include "platform/core/routine.h"

namespace platform {

// ---- construction scopes ----

std::size_t Lifecycle::openScope() {
    ++depth_;
    return createdInScope_.size();
}

bool Lifecycle::closeScope() {
    return --depth_ == 0;
}

void Lifecycle::objectCreated(Object& o) {
    if (depth_ > 0) createdInScope_.push_back(Ref<Object>(&o));
}

std::vector<Ref<Object>> Lifecycle::takeCreatedSince(std::size_t mark) {
    // Cuts off the tail: with 5 recorded and a mark of 3, entries 3 and 4 are returned and 3 stay.
    // The mark must not exceed the current count.
    std::vector<Ref<Object>> taken(createdInScope_.begin() + long(mark), createdInScope_.end());
    createdInScope_.resize(mark);
    return taken;
}

std::vector<Object*> Lifecycle::createdSince(std::size_t mark) const {
    std::vector<Object*> out;
    for (std::size_t i = mark; i < createdInScope_.size(); ++i)
        if (Object* o = createdInScope_[i].get()) out.push_back(o);
    return out;
}

void Lifecycle::finishConstruction() {
    // Both lists are moved out because the handlers below may create objects and components that
    // are recorded again.
    auto created = std::move(createdInScope_);
    auto comps = std::move(componentsInScope_);
    createdInScope_.clear();
    componentsInScope_.clear();
    for (auto& r : created) {
        Object* o = r.get();
        if (!o || !o->activeInHierarchy()) continue;
        Ref<Object> self(o);
        auto& list = WorldAccess::components(*o);
        // awake() may add components here and reallocate the list, so the walk is by index and
        // rereads the size, which reaches the new ones too.
        for (std::size_t i = 0; i < list.size() && self && o->activeInHierarchy(); ++i)
            activateComponent(*list[i]);
    }
    // Catches components added in the scope to objects that existed before it. Those activated
    // above pass through again without effect, as their flags are set.
    for (auto& c : comps)
        if (c && c->object().activeInHierarchy()) activateComponent(*c);
}

// ---- creation and enabling ----

void Lifecycle::componentAdded(Component& c) {
    if (depth_ > 0) {
        componentsInScope_.push_back(Ref<Component>(&c));
        return;
    }
    if (c.object().activeInHierarchy()) activateComponent(c);
}

void Lifecycle::activateComponent(Component& c) {
    Object& o = c.object();
    ComponentLifecycle& l = WorldAccess::lifecycle(c);
    if (l.markedForDestroy || !o.activeInHierarchy()) return;
    if (!l.awoken) {
        l.awoken = true;
        // The slot is taken before awake(), so a component that awake() adds comes after this one
        // in the update order.
        l.updateSlot = int(updateList_.size());
        updateList_.push_back(&c);
        c.awake();
        // awake() may have switched the object off or marked the component; onEnable() and the
        // start must not follow then.
        if (!o.activeInHierarchy() || l.markedForDestroy) return;
    }
    if (c.isEnabled() && !l.enabledCalled) {
        l.enabledCalled = true;
        c.onEnable();
    }
    // A disabled component is queued too; runPendingStarts() keeps it waiting until it is enabled.
    queueStart(c);
}

void Lifecycle::queueStart(Component& c) {
    ComponentLifecycle& l = WorldAccess::lifecycle(c);
    if (l.started || l.startQueued) return;
    l.startQueued = true;
    pendingStarts_.push_back(Ref<Component>(&c));
}

void Lifecycle::activateTree(Object& o) {
    if (!o.activeInHierarchy() || o.isMarkedForDestroy()) return;
    Ref<Object> self(&o);
    auto& list = WorldAccess::components(o);
    for (std::size_t i = 0; i < list.size(); ++i) {
        activateComponent(*list[i]);
        if (!self || !o.activeInHierarchy()) return;
    }
    // Handlers may move or destroy children, so the walk uses a copy made of Refs, not the live
    // list.
    std::vector<Ref<Object>> children;
    for (Transform* t : o.transform().children()) children.push_back(Ref<Object>(&t->object()));
    for (auto& c : children)
        if (c) activateTree(*c);
}

void Lifecycle::deactivateTree(Object& o) {
    for (auto& c : WorldAccess::components(o)) {
        ComponentLifecycle& l = WorldAccess::lifecycle(*c);
        if (l.enabledCalled) {
            l.enabledCalled = false;
            c->onDisable();
        }
        routines_.stopAll(c.get());
    }
    std::vector<Ref<Object>> children;
    for (Transform* t : o.transform().children()) children.push_back(Ref<Object>(&t->object()));
    // The active flags were updated before this walk, so a child that reads active was changed by
    // a handler meanwhile and is skipped.
    for (auto& c : children)
        if (c && !c->activeInHierarchy()) deactivateTree(*c);
}

void Lifecycle::activeChanged(Object& o, bool nowActive) {
    if (depth_ > 0 && nowActive) return; // handled when the scope closes
    if (nowActive)
        activateTree(o);
    else
        deactivateTree(o);
}

void Lifecycle::behaviourEnabledChanged(Behaviour& b) {
    ComponentLifecycle& l = WorldAccess::lifecycle(b);
    // Nothing is lost by returning for a component not yet awoken or on an inactive object:
    // activateComponent() reads the enabled state when its turn comes.
    if (!l.awoken || !b.object().activeInHierarchy() || l.markedForDestroy) return;
    if (b.enabled() && !l.enabledCalled) {
        l.enabledCalled = true;
        b.onEnable();
        queueStart(b);
    } else if (!b.enabled() && l.enabledCalled) {
        l.enabledCalled = false;
        b.onDisable();
    }
}

// ---- starts and updates ----

void Lifecycle::runPendingStarts() {
    // Starts queued by a start() handler land in the emptied list and wait for the next call. With
    // A and C ready and B disabled, A and C start now and B is put back.
    auto list = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& r : list) {
        Component* c = r.get();
        if (!c) continue;
        ComponentLifecycle& l = WorldAccess::lifecycle(*c);
        if (l.started) continue;
        if (c->isActiveAndEnabled() && !l.markedForDestroy) {
            l.started = true;
            l.startQueued = false;
            c->start();
        } else {
            pendingStarts_.push_back(r); // starts when it is first enabled
        }
    }
}

void Lifecycle::removeFromUpdates(Component& c) {
    ComponentLifecycle& l = WorldAccess::lifecycle(c);
    if (l.updateSlot < 0) return;
    // A hole keeps every other component's updateSlot valid; erasing would shift the ones behind
    // it.
    updateList_[std::size_t(l.updateSlot)] = nullptr;
    updateListHasHoles_ = true;
    l.updateSlot = -1;
}

void Lifecycle::compactUpdates() {
    if (!updateListHasHoles_) return;
    // Closes holes in order: A, null, C becomes A, C, with C's updateSlot going from 2 to 1.
    std::size_t w = 0;
    for (std::size_t r = 0; r < updateList_.size(); ++r) {
        if (!updateList_[r]) continue;
        updateList_[w] = updateList_[r];
        WorldAccess::lifecycle(*updateList_[w]).updateSlot = int(w);
        ++w;
    }
    updateList_.resize(w);
    updateListHasHoles_ = false;
}

} // namespace platform
