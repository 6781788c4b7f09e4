#include "platform/core/component_registry.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/core/component.h"

namespace platform {

namespace {
struct Tables {
    std::map<std::string, ComponentRegistry::Factory, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> nameOf;
};
Tables& tables() {
    static Tables t;
    return t;
}
} // namespace

void ComponentRegistry::addType(std::string name, std::type_index type, Factory factory) {
    auto& t = tables();
    t.nameOf[type] = name;
    t.byName[std::move(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) {
    auto& t = tables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second();
}

bool ComponentRegistry::has(std::string_view name) {
    return tables().byName.find(name) != tables().byName.end();
}

std::string_view ComponentRegistry::nameOf(std::type_index type) {
    auto& t = tables();
    auto it = t.nameOf.find(type);
    return it == t.nameOf.end() ? std::string_view{} : std::string_view(it->second);
}

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (auto& [n, f] : tables().byName) out.push_back(n);
    return out;
}

} // namespace platform
