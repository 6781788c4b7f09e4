/*
 * Finds component factories by registered name or by C++ type. addType() stores one Entry in
 * byName and points byType at it, so both find() overloads lead to the same Entry. create() and
 * nameOf() build on them, answering an unknown key with null or an empty view.
 */
#include "platform/core/component_registry.h"

#include <map>
#include <unordered_map>

#include "platform/core/component.h"
#include "platform/core/process_context.h"

namespace platform {

namespace {
struct Tables {
    std::map<std::string, ComponentRegistry::Entry, std::less<>> byName; // map nodes never move
    std::unordered_map<std::type_index, const ComponentRegistry::Entry*> byType;
};
Tables& tables() {
    return ProcessContext::current().slot<Tables>();
}
} // namespace

std::unique_ptr<Component> ComponentRegistry::Entry::create() const {
    return factory_();
}

void ComponentRegistry::addType(std::string name, std::type_index type, Factory factory) {
    auto& t = tables();
    auto it = t.byName.find(name);
    // The name is copied as the key here because it is moved into the Entry next. A name already
    // present keeps its Entry, which is overwritten in place, so pointers from find() stay valid.
    if (it == t.byName.end()) it = t.byName.emplace(name, Entry{}).first;
    it->second.name_ = std::move(name);
    it->second.factory_ = std::move(factory);
    t.byType[type] = &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::find(std::string_view name) {
    auto& t = tables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : &it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::find(std::type_index type) {
    auto& t = tables();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) {
    const Entry* e = find(name);
    return e ? e->create() : nullptr;
}

bool ComponentRegistry::has(std::string_view name) {
    return find(name) != nullptr;
}

std::string_view ComponentRegistry::nameOf(std::type_index type) {
    const Entry* e = find(type);
    return e ? std::string_view(e->name()) : std::string_view{};
}

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted whatever the order of registration.
    for (auto& [n, e] : tables().byName) out.push_back(n);
    return out;
}

} // namespace platform
