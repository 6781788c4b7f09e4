#pragma once
// Component classes by name: the one table that loading, cloning and the
// inspector use to make a component from its class name and to name one.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace platform {

class Component;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T> static void add(std::string name) {
        addType(std::move(name), typeid(T), [] { return std::make_unique<T>(); });
    }
    static void addType(std::string name, std::type_index type, Factory factory);
    // A new component of the named class, or null for an unknown name.
    static std::unique_ptr<Component> create(std::string_view name);
    static bool has(std::string_view name);
    // The registered name of a class; empty when it was never registered.
    static std::string_view nameOf(std::type_index type);
    static std::vector<std::string> names();
};

} // namespace platform
