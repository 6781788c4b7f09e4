#include "platform/services/register_services.h"

#include "platform/core/component_registry.h"
#include "platform/services/game_analytics.h"

namespace platform {

void registerServiceComponents() {
    ComponentRegistry::add<GameAnalyticsSettings>("GameAnalyticsSettings");
}

} // namespace platform
