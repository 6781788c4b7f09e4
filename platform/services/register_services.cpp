/*
 * Registers the services' settings component under the name "EventAnalyticsSettings", so the
 * component registry knows it.
 */
#include "platform/services/register_services.h"

#include "platform/core/component_registry.h"
#include "platform/services/event_analytics.h"

namespace platform {

void registerServiceComponents() {
    ComponentRegistry::add<EventAnalyticsSettings>("EventAnalyticsSettings");
}

} // namespace platform
