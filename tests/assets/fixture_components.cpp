/*
 * Ties the fixture classes to the type names that scene and template files use.
 */
#include "fixture_components.h"

#include "platform/core/component_registry.h"

namespace fixtures {

void registerFixtureComponents() {
    ComponentRegistry::add<AllKinds>("AllKinds");
    ComponentRegistry::add<Marker>("Marker");
    ComponentRegistry::add<Lifecycle>("Lifecycle");
}

} // namespace fixtures
