/*
 * Connects the framework to the platform: one function fills the component registry, partly
 * through the registration functions of other modules, and the other hooks the orchestrator's
 * entry point into application load.
 */
#include "framework/startup.h"

#include "framework/abtest/register_abtest.h"
#include "framework/ads/ads_man.h"
#include "framework/centralizer.h"
#include "framework/consent/register_consent.h"
#include "framework/kestro.h"
#include "framework/kestro_splash.h"
#include "framework/services/register_services.h"
#include "platform/core/component_registry.h"
#include "platform/core/world.h"

namespace KestroSDK {

void registerFrameworkComponents() {
    using platform::ComponentRegistry;
    ComponentRegistry::add<Kestro>("Kestro");
    ComponentRegistry::add<KestroSplash>("KestroSplash");
    ComponentRegistry::add<Centralizer>("Centralizer");
    registerConsentComponents();
    ComponentRegistry::add<AdsMan>("AdsMan");
    ComponentRegistry::add<AdsHelperCanvasController>("AdsHelperCanvasController");
    registerABTestComponents();
    registerServiceModuleComponents();
}

void installStartup(platform::World& world) {
    // This only stores the hook; InitialLoad runs when the world reaches application load, not
    // during this call.
    world.addApplicationLoadHook([] { Kestro::InitialLoad(); });
}

} // namespace KestroSDK
