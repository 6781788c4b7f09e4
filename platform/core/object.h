#pragma once
// A scene object: name, layer, tag, active flag, transform and an ordered list
// of components. Objects are owned by their World; code holds Object* only for
// the moment and Ref<Object> for anything longer.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace platform {

class World;

// What the World keeps on each object: hierarchy activity, destruction and
// where the object sits in the World's lists.
struct ObjectLifecycle {
    bool activeInHierarchy = true;
    bool markedForDestroy = false;
    bool survivesSceneLoad = false;
    int storeIndex = -1; // place in the World's object store
    int rootSlot = -1;   // place in the World's root list; -1 when it has a parent
};

class Object {
public:
    Object(World& world, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& world() const { return *world_; }
    Handle handle() const { return handle_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return lifecycle_.activeInHierarchy; }
    // Activation runs creation handlers that have not run yet and enables
    // behaviours; deactivation disables them and stops the routines they host.
    void setActive(bool active);

    bool isMarkedForDestroy() const { return lifecycle_.markedForDestroy; }
    bool survivesSceneLoad() const { return lifecycle_.survivesSceneLoad; }

    // "Root/Child/Leaf".
    std::string path() const;

    // Components.
    template <class T, class... Args> T* addComponent(Args&&... args) {
        return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* addComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isMarkedForDestroy()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isMarkedForDestroy()) out.push_back(t);
        return out;
    }
    // This object first, then its children depth first in order. Inactive
    // objects are skipped unless includeInactive.
    template <class T> T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !lifecycle_.activeInHierarchy) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->object().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    // This object first, then each parent up to the root.
    template <class T> T* getComponentInParent() {
        for (Object* o = this; o; o = o->transform_.parent() ? &o->transform_.parent()->object() : nullptr)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class WorldAccess;
    friend class Transform;
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !lifecycle_.activeInHierarchy) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isMarkedForDestroy()) out.push_back(t);
        for (Transform* c : transform_.children()) c->object().collectInChildren(out, includeInactive);
    }
    void refreshActiveInHierarchy();

    World* world_;
    Handle handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    ObjectLifecycle lifecycle_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace platform
