#include "game/progression/register.h"

#include "game/progression/analytics.h"
#include "platform/core/component_registry.h"

namespace game {

void registerProgressionComponents() {
    platform::ComponentRegistry::add<Analytics>("Analytics");
}

} // namespace game
