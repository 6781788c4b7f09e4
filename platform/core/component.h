#pragma once
// Components and behaviours: the pieces of logic and data attached to an
// object, with their lifecycle handlers. Handlers are called by the World in
// the frame order; a component never calls its own handlers.
#include <functional>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/handle.h"
#include "platform/core/ref.h"

namespace platform {

class Object;
class Transform;
class World;
class Collider;
struct Collision;
class Routine;
class RoutineHandle;

// What the World keeps on each component to run its lifecycle.
struct ComponentLifecycle {
    bool awoken = false;
    bool enabledCalled = false; // onEnable ran and onDisable has not yet
    bool started = false;
    bool startQueued = false;
    bool markedForDestroy = false;
    int updateSlot = -1; // index in the world's update list
};

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    Handle handle() const { return handle_; }
    // The name the component is registered under ("" if it is not).
    std::string_view typeName() const;

    // Plain components are always enabled; behaviours have a switch.
    bool isEnabled() const { return enabled_; }
    bool isActiveAndEnabled() const;
    bool isMarkedForDestroy() const { return lifecycle_.markedForDestroy; }
    bool hasAwoken() const { return lifecycle_.awoken; }
    bool hasStarted() const { return lifecycle_.started; }

    // Fields for loading, cloning and inspection; call the base class first.
    virtual void visitFields(FieldVisitor&) {}

    // Lifecycle handlers.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Physics reports, with the other collider.
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}

    // Routines hosted by this component. The first step runs at once.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& routine);
    void stopAllRoutines();
    // Runs `action` after `delay` seconds of game time, unless this component is destroyed first.
    void invoke(std::function<void()> action, float delay);
    void cancelInvokes();

private:
    friend class WorldAccess;
    friend class Object;
    Object* object_ = nullptr;
    Handle handle_;
    ComponentLifecycle lifecycle_;

protected:
    bool enabled_ = true; // only behaviours change it
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void visitFields(FieldVisitor& v) override;
};

template <class T> Ref<T> refTo(T* t) {
    return Ref<T>(t);
}

} // namespace platform
