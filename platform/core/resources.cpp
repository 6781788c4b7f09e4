/*
 * Turns a template name into an object tree in the current World. Builders registered in code and
 * a single provider pointer sit in a process context slot, so a context reset forgets both. Each
 * instantiate() opens a construction scope on the World, then lets buildNamed() pick the source.
 */
#include "platform/core/resources.h"

#include <map>

#include "platform/core/console.h"
#include "platform/core/process_context.h"
#include "platform/core/world.h"

namespace platform {

namespace {
struct ResourceState {
    // Not owned: whoever installs it must keep it alive until it is replaced or the context
    // resets.
    TemplateProvider* provider = nullptr;
    std::map<std::string, Resources::Builder, std::less<>> builders;
};
ResourceState& res() {
    return ProcessContext::current().slot<ResourceState>();
}

Object* buildNamed(World& world, std::string_view name, Transform* parent) {
    auto& r = res();
    // A registered builder settles the result even when it returns null; the provider is then not
    // asked.
    if (auto it = r.builders.find(name); it != r.builders.end()) return it->second(world, parent);
    if (r.provider && r.provider->has(name)) return r.provider->build(world, name, parent);
    Console::error("no template named \"" + std::string(name) + "\"");
    return nullptr;
}
} // namespace

void Resources::setProvider(TemplateProvider* provider) {
    res().provider = provider;
}
TemplateProvider* Resources::provider() {
    return res().provider;
}
void Resources::registerBuilder(std::string name, Builder builder) {
    res().builders[std::move(name)] = std::move(builder);
}
void Resources::clearBuilders() {
    res().builders.clear();
}

bool Resources::exists(std::string_view name) {
    auto& r = res();
    return r.builders.count(name) || (r.provider && r.provider->has(name));
}

Object* Resources::instantiate(std::string_view name, Vec3 position, Quat rotation, Transform* parent) {
    World& world = World::current();
    Object* root = nullptr;
    {
        World::ConstructionScope scope(world);
        root = buildNamed(world, name, parent);
        // The pose is set while the scope is still open, so it is in place before the scope
        // closes.
        if (root) root->transform().setPositionAndRotation(position, rotation);
    }
    return root;
}

Object* Resources::instantiate(std::string_view name, Transform* parent) {
    // Under a parent the template's own pose is kept relative to it.
    World& world = World::current();
    World::ConstructionScope scope(world);
    return buildNamed(world, name, parent);
}

} // namespace platform
