#include "platform/ui/view_registry.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"

namespace platform {

namespace {

// Root index, then sibling indices down to the object: compared in order, scene order.
std::vector<int> scenePath(const Object& o) {
    std::vector<int> path;
    for (const Transform* t = &o.transform(); t; t = t->parent()) path.push_back(t->siblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

template <class T> void addOnce(std::vector<Ref<T>>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(Ref<T>(&item));
}

template <class T> void removeWithDead(std::vector<Ref<T>>& list, const T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}

// Live, enabled entries, not marked for destroy, in scene order.
template <class T> std::vector<T*> inSceneOrder(const std::vector<Ref<T>>& list) {
    std::vector<std::pair<std::vector<int>, T*>> keyed;
    for (const Ref<T>& r : list)
        if (T* t = r.get(); t && t->isActiveAndEnabled() && !t->isMarkedForDestroy())
            keyed.emplace_back(scenePath(t->object()), t);
    std::vector<T*> out;
    if (keyed.size() > 1)
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [path, t] : keyed) out.push_back(t);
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
    for (Camera* c : ordered)
        if (c->object().compareTag("MainCamera")) return c;
    return ordered.front();
}

std::vector<Canvas*> ViewRegistry::canvasesInSceneOrder() const {
    return inSceneOrder(canvases_);
}

} // namespace platform
