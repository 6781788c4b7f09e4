/*
 * Keeps lists of the cameras and canvases added to it and answers which camera is the main one and
 * in what order the canvases stand in the scene. The lists hold Refs in the order of adding, so
 * entries may be dead or disabled; each query filters them and works out scene order afresh, which
 * lets objects move in the tree without telling the registry.
 */
#include "platform/ui/view_registry.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"

namespace platform {

namespace {

// Root index, then sibling indices down to the object, appended to `out`:
// compared in order, scene order.
void appendScenePath(const Object& o, std::vector<int>& out) {
    // Earlier paths already stand in `out`, so only the part added here is reversed. For child 2
    // of root 1 the climb adds 2, 1, which becomes 1, 2.
    std::size_t begin = out.size();
    for (const Transform* t = &o.transform(); t; t = t->parent()) out.push_back(t->siblingIndex());
    std::reverse(out.begin() + std::ptrdiff_t(begin), out.end());
}

template <class T> void addOnce(std::vector<Ref<T>>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(Ref<T>(&item));
}

template <class T> void removeWithDead(std::vector<Ref<T>>& list, const T& item) {
    // Dead entries are dropped along the way, which keeps the list from filling up with them.
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}

// Live, enabled entries, not marked for destroy, in scene order.
template <class T> std::vector<T*> inSceneOrder(const std::vector<Ref<T>>& list) {
    struct Keyed {
        // Offsets rather than iterators, because `paths` may reallocate while later entries are
        // appended.
        std::size_t begin, end; // its scene path in `paths`
        T* item;
    };
    std::vector<int> paths;
    std::vector<Keyed> keyed;
    for (const Ref<T>& r : list)
        if (T* t = r.get(); t && t->isActiveAndEnabled() && !t->isMarkedForDestroy()) {
            std::size_t begin = paths.size();
            appendScenePath(t->object(), paths);
            keyed.push_back({begin, paths.size(), t});
        }
    if (keyed.size() > 1)
        std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
            // A path that is the start of another sorts first, so a parent precedes its children:
            // {1}, then {1, 2}, then {2}.
            return std::lexicographical_compare(
                paths.begin() + std::ptrdiff_t(a.begin), paths.begin() + std::ptrdiff_t(a.end),
                paths.begin() + std::ptrdiff_t(b.begin), paths.begin() + std::ptrdiff_t(b.end));
        });
    std::vector<T*> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed) out.push_back(k.item);
    return out;
}

} // namespace

void ViewRegistry::add(Camera& camera) {
    addOnce(cameras_, camera);
}
void ViewRegistry::remove(const Camera& camera) {
    removeWithDead(cameras_, camera);
}
void ViewRegistry::add(Canvas& canvas) {
    addOnce(canvases_, canvas);
}
void ViewRegistry::remove(const Canvas& canvas) {
    removeWithDead(canvases_, canvas);
}

// Counts the usable cameras first, so that with one or none no scene paths are built. A single
// camera is the main one whatever its tag, and none gives null.
Camera* ViewRegistry::mainCamera() const {
    Camera* only = nullptr;
    int enabled = 0;
    for (const Ref<Camera>& r : cameras_) {
        Camera* c = r.get();
        if (!c || !c->isActiveAndEnabled() || c->isMarkedForDestroy()) continue;
        ++enabled;
        only = c;
    }
    if (enabled <= 1) return only;
    std::vector<Camera*> ordered = inSceneOrder(cameras_);
    // Among several, the first in scene order with the tag wins.
    for (Camera* c : ordered)
        if (c->object().compareTag("MainCamera")) return c;
    // No camera has the tag. At least two passed the same filter above, so the list is not empty.
    return ordered.front();
}

std::vector<Canvas*> ViewRegistry::canvasesInSceneOrder() const {
    return inSceneOrder(canvases_);
}

} // namespace platform
