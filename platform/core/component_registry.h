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

    // One registered name and what it makes. An entry lasts as long as the
    // program, so a pointer to it may be kept; registering the name again
    // changes the entry in place.
    class Entry {
    public:
        const std::string& name() const { return name_; }
        std::unique_ptr<Component> create() const;

    private:
        friend class ComponentRegistry;
        std::string name_;
        Factory factory_;
    };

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

    // The entry of a name, or of the name a class was last registered under; null for none.
    static const Entry* find(std::string_view name);
    static const Entry* find(std::type_index type);
};

} // namespace platform
