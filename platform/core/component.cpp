/*
 * Ties a component to its handle, its object and the World. The handle is issued on construction
 * and released on destruction, while routines and delayed actions go to the World's routines with
 * this component as their host. Those calls reach the World through object_, so the component must
 * be attached to an object first.
 */
#include "platform/core/component.h"

#include "platform/core/component_registry.h"
#include "platform/core/internal/world_access.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"

namespace platform {

Component::Component() : handle_(HandleTable::issue(this)) {}
Component::~Component() {
    HandleTable::release(handle_);
}

Transform& Component::transform() const {
    return object_->transform();
}
World& Component::world() const {
    return object_->world();
}
std::string_view Component::typeName() const {
    return ComponentRegistry::nameOf(typeid(*this));
}

bool Component::isActiveAndEnabled() const {
    // object_ is null until the component is attached, which counts as inactive.
    return object_ && object_->activeInHierarchy() && isEnabled();
}

RoutineHandle Component::startRoutine(Routine routine) {
    return world().routines().start(this, std::move(routine));
}
void Component::stopRoutine(const RoutineHandle& routine) {
    world().routines().stop(routine);
}
void Component::stopAllRoutines() {
    world().routines().stopAll(this);
}
void Component::invoke(std::function<void()> action, float delay) {
    world().routines().invoke(this, std::move(action), delay);
}
void Component::cancelInvokes() {
    world().routines().cancelInvokes(this);
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before awake() only the flag changes, so enabled can be set while there is no object yet.
    if (hasAwoken()) WorldAccess::behaviourEnabledChanged(world(), *this);
}

void Behaviour::visitFields(FieldVisitor& v) {
    v("enabled", enabled_);
}

} // namespace platform
