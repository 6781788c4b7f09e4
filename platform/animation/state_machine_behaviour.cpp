/*
 * Maps class names to factories that make state behaviours, with the map kept in the current
 * process context.
 */
#include "platform/animation/state_machine_behaviour.h"
#include "platform/core/process_context.h"

#include <map>

namespace platform {
namespace {
struct Factories {
    std::map<std::string, StateBehaviourRegistry::Factory, std::less<>> byName;
};
std::map<std::string, StateBehaviourRegistry::Factory, std::less<>>& factories() {
    return ProcessContext::current().slot<Factories>().byName;
}
} // namespace

// Adding a name again replaces its factory; instances already made are unaffected.
void StateBehaviourRegistry::addFactory(std::string name, Factory factory) {
    factories()[std::move(name)] = std::move(factory);
}

bool StateBehaviourRegistry::has(std::string_view name) {
    return factories().find(name) != factories().end();
}

// Runs the factory on each call, so callers do not share an instance unless it arranges that.
std::unique_ptr<StateMachineBehaviour> StateBehaviourRegistry::create(std::string_view name) {
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second();
}

} // namespace platform
