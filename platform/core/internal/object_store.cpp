/*
 * Keeps owned objects and roots in two vectors, with each object storing its index in both as
 * storeIndex and rootSlot. Removal therefore needs no search, but code that moves an entry must
 * rewrite that index. Reads of the roots go through compactRoots() first.
 */
#include "platform/core/internal/object_store.h"

#include "platform/core/internal/world_access.h"

namespace platform {

Object& ObjectStore::add(std::unique_ptr<Object> object) {
    Object& o = *object;
    WorldAccess::lifecycle(o).storeIndex = int(objects_.size());
    objects_.push_back(std::move(object));
    return o;
}

void ObjectStore::free(Object& object) {
    auto index = std::size_t(WorldAccess::lifecycle(object).storeIndex);
    // A storeIndex of -1 turns into a huge unsigned value and fails the range test, so freeing an
    // object already taken out does nothing.
    if (index >= objects_.size() || objects_[index].get() != &object) return;
    std::unique_ptr<Object> owned = std::move(objects_[index]);
    // Freeing index 1 of 4 moves the object at 3 into 1 and sets its storeIndex to 1. The last
    // object needs no move.
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        WorldAccess::lifecycle(*objects_[index]).storeIndex = int(index);
    }
    objects_.pop_back();
    WorldAccess::lifecycle(object).storeIndex = -1;
    owned.reset(); // out of the store before its components' destructors run
}

void ObjectStore::addRoot(Object& object) {
    ObjectLifecycle& l = WorldAccess::lifecycle(object);
    if (l.rootSlot >= 0) return;
    l.rootSlot = int(roots_.size());
    roots_.push_back(&object);
}

void ObjectStore::removeRoot(Object& object) {
    ObjectLifecycle& l = WorldAccess::lifecycle(object);
    if (l.rootSlot < 0) return;
    auto slot = std::size_t(l.rootSlot);
    l.rootSlot = -1;
    roots_[slot] = nullptr;
    if (slot + 1 != roots_.size()) {
        rootHoles_ = true;
        return;
    }
    // Holes at the end go at once, so removing roots from the back stays cheap.
    while (!roots_.empty() && !roots_.back()) roots_.pop_back();
}

int ObjectStore::rootIndex(const Object& object) const {
    compactRoots();
    // Negative when the object is not a root. The slot is a true position only after the
    // compaction above.
    return WorldAccess::lifecycle(object).rootSlot;
}

const std::vector<Object*>& ObjectStore::roots() const {
    compactRoots();
    return roots_;
}

void ObjectStore::compactRoots() const {
    if (!rootHoles_) return;
    std::size_t w = 0;
    for (Object* r : roots_) {
        if (!r) continue;
        WorldAccess::lifecycle(*r).rootSlot = int(w);
        roots_[w++] = r;
    }
    roots_.resize(w);
    rootHoles_ = false;
}

} // namespace platform
