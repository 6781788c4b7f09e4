/*
 * Adds the four service modules to the component registry. Each string equals its class name but
 * is written separately, so renaming a class leaves the registered name as it was until changed
 * here.
 */
#include "framework/services/register_services.h"

#include "framework/services/attribution_man.h"
#include "framework/services/cloud_sdk_man.h"
#include "framework/services/event_analytics_man.h"
#include "framework/services/social_sdk_man.h"
#include "platform/core/component_registry.h"

namespace KestroSDK {

void registerServiceModuleComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::add<AttributionMan>("AttributionMan");
    ComponentRegistry::add<SocialSdkMan>("SocialSdkMan");
    ComponentRegistry::add<CloudSdkMan>("CloudSdkMan");
    ComponentRegistry::add<EventAnalyticsMan>("EventAnalyticsMan");
}

} // namespace KestroSDK
