/*
 * Ties an object's lifetime to its handle and keeps its effective active state in step with its
 * own flag and its ancestors. Changes of state and new components are reported to the World, which
 * runs the handlers.
 */
#include "platform/core/object.h"

#include "platform/core/internal/world_access.h"

namespace platform {

Object::Object(World& world, std::string name)
    : world_(&world), handle_(HandleTable::issue(this)), name_(std::move(name)), transform_(*this) {}

Object::~Object() {
    // Cleared by hand so the components are destroyed while the handle still resolves.
    components_.clear();
    HandleTable::release(handle_);
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

void Object::refreshActiveInHierarchy() {
    Transform* p = transform_.parent();
    bool parentActive = !p || p->object().activeInHierarchy();
    bool now = activeSelf_ && parentActive;
    // Switching on a child of an inactive parent ends here: its effective state has not changed.
    if (now == lifecycle_.activeInHierarchy) return;
    // Flags first, for the whole subtree, then the handlers.
    std::vector<Object*> stack{this};
    // A parent is updated before its children are pushed, so each child reads a fresh flag.
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        Transform* op = o->transform_.parent();
        bool pa = !op || op->object().lifecycle_.activeInHierarchy;
        o->lifecycle_.activeInHierarchy = o->activeSelf_ && pa;
        for (Transform* c : o->transform_.children()) stack.push_back(&c->object());
    }
    WorldAccess::activeChanged(*world_, *this, now);
}

std::string Object::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->object().name() + "/" + p;
    return p;
}

Component* Object::addComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner is set before the report, which may run awake() at once.
    c->object_ = this;
    components_.push_back(std::move(component));
    WorldAccess::componentAdded(*world_, *c);
    return c;
}

} // namespace platform
