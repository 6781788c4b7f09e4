#pragma once
// Private to platform/core: the World's ownership of its objects and its
// ordered list of roots. Each object keeps its place in both, so adding and
// removing cost the same however many objects there are. Objects are owned in
// no particular order (removal swaps the last one in); roots keep hierarchy
// order: a removed root leaves a hole that is closed up, in one pass, before
// anyone next reads the list.
#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

class Object;

class ObjectStore {
public:
    ObjectStore() = default;
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    Object& add(std::unique_ptr<Object> object);
    // Takes the object out of the store and frees it.
    void free(Object& object);
    std::size_t size() const { return objects_.size(); }

    // Appends a root (no change when it is one already).
    void addRoot(Object& object);
    void removeRoot(Object& object);
    int rootIndex(const Object& object) const;
    const std::vector<Object*>& roots() const;
    // Closes the holes removed roots left.
    void compactRoots() const;

private:
    std::vector<std::unique_ptr<Object>> objects_;
    mutable std::vector<Object*> roots_;
    mutable bool rootHoles_ = false;
};

} // namespace platform
