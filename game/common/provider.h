#pragma once
// How a lower folder of game/ reaches a single component of a higher one
// without including it (the folders' order is in docs/architecture.md).
//
// The lower folder declares an interface with the calls it makes; the higher
// class implements it and, when it is made, names the lookup of its single
// instance with `provideThrough<Interface>`. The lower folder then asks
// `provider<Interface>()`, which is exactly that class's `instance` as it is
// now (null when there is none). The lookup is a slot of the process context,
// so a reset forgets it with the instance.
#include <type_traits>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"

namespace game {

template <class Interface> struct ProviderSlot { Interface* (*find)() = nullptr; };

template <class Interface> void provideThrough(Interface* (*find)()) {
    platform::ProcessContext::current().slot<ProviderSlot<Interface>>().find = find;
}

template <class Interface> Interface* provider() {
    Interface* (*find)() = platform::ProcessContext::current().slot<ProviderSlot<Interface>>().find;
    return find ? find() : nullptr;
}

// The target of a Ref to a class of a higher folder, through an interface that
// class implements; null when the target is gone or does not implement it.
template <class Interface, class T> Interface* through(const platform::Ref<T>& ref) {
    auto* component = static_cast<platform::Component*>(platform::HandleTable::resolve(ref.handle()));
    return dynamic_cast<Interface*>(component);
}

// The first component of `object` that implements Interface (and is not being
// destroyed), as getComponent finds a class; null when none does.
template <class Interface> Interface* componentAs(const platform::Object& object) {
    for (auto& c : object.components())
        if (auto* found = dynamic_cast<Interface*>(c.get()); found && !c->isMarkedForDestroy()) return found;
    return nullptr;
}

} // namespace game
