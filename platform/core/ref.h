#pragma once
// Ref<T>: a reference to a scene object or a component that reads as absent
// once its target is destroyed. Cheap to copy and compare (two integers).
#include <cassert>
#include <cstddef>
#include <functional>
#include <type_traits>

#include "platform/core/handle.h"

namespace platform {

class Object;
class Component;

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? target->handle() : Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        void* p = HandleTable::resolve(handle_);
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(static_cast<Component*>(p));
        } else {
            return static_cast<T*>(static_cast<Object*>(p));
        }
    }
    // Reaching through a Ref whose target is gone (destroyed, or never set) is a
    // bug: debug builds stop here; test alive() or get() first where it may be gone.
    T* operator->() const {
        T* target = get();
        assert(target && "Ref: dereferenced, but its target is destroyed or was never set");
        return target;
    }
    T& operator*() const {
        T* target = get();
        assert(target && "Ref: dereferenced, but its target is destroyed or was never set");
        return *target;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    Handle handle() const { return handle_; }
    void reset() { handle_ = {}; }

    // Two refs are equal when they name the same target, or both read absent.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    Handle handle_;
};

} // namespace platform
