/*
 * Brings up game analytics through one shared instance, made by the first Init. Each of the four
 * tracking answers leads to ManualInit and differs only in the line it logs. Callers that come too
 * early wait in onInit.
 */
#include "framework/services/event_analytics_core.h"

#include "framework/string_debug.h"
#include "platform/core/application.h"
#include "platform/core/console.h"

namespace KestroSDK {

using platform::EventAnalyticsService;

void EventAnalyticsCore::Init(std::function<void()> onInitialized) {
    if (!Instance) {
        Instance = std::make_shared<EventAnalyticsCore>();
        if (platform::Application::isIOS())
            EventAnalyticsService::requestTrackingAuthorization(Instance);
        else
            Instance->ManualInit();
    }
    // Off iOS, ManualInit has already run with an empty list, so the callback runs here; on iOS it
    // waits in onInit until an answer arrives.
    if (!Instance->initialized)
        Instance->onInit.push_back(std::move(onInitialized));
    else if (onInitialized)
        onInitialized();
}

void EventAnalyticsCore::ManualInit() {
    EventAnalyticsService::initialize();
    // The list is emptied before the callbacks run, so a later ManualInit would not call them
    // again.
    auto callbacks = std::move(onInit);
    onInit.clear();
    for (auto& callback : callbacks)
        if (callback) callback();
    initialized = true;
}

void EventAnalyticsCore::onTrackingAuthorized() {
    ManualInit();
    if (enableModuleLogs) StringDebug::Log("Game analytics: tracking authorized, log sent", LogColorCode);
}

void EventAnalyticsCore::onTrackingDenied() {
    ManualInit();
    platform::Console::error("Game analytics: tracking authorization denied");
}

void EventAnalyticsCore::onTrackingNotDetermined() {
    ManualInit();
    platform::Console::error("Game analytics: tracking authorization not determined");
}

void EventAnalyticsCore::onTrackingRestricted() {
    ManualInit();
    platform::Console::warning("Game analytics: tracking authorization restricted");
}

} // namespace KestroSDK
