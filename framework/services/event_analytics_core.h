#pragma once
// The wrapper around the game-analytics service, once per process. Made on
// the first Init: on iOS ("IPhonePlayer") it first asks the player for
// tracking authorisation and initialises the service on the answer, whatever
// it is; everywhere else it initialises the service at once. Init's callback
// runs once the service is initialised (at once if it already is).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/process_context.h"
#include "platform/services/event_analytics.h"

namespace KestroSDK {

// EventAnalyticsCore's process values, a slot of the process context.
class EventAnalyticsCore;
struct EventAnalyticsCoreValues {
    std::shared_ptr<EventAnalyticsCore> Instance{};
    bool enableModuleLogs = true;
    std::string LogColorCode = "8CD14F";
};

class EventAnalyticsCore : public platform::TrackingAuthorizationListener,
                           public std::enable_shared_from_this<EventAnalyticsCore> {
public:
    static inline platform::ProcessValue<&EventAnalyticsCoreValues::Instance> Instance;
    // Copied from the game-analytics module before its first Init.
    static inline platform::ProcessValue<&EventAnalyticsCoreValues::enableModuleLogs> enableModuleLogs;
    static inline platform::ProcessValue<&EventAnalyticsCoreValues::LogColorCode> LogColorCode;

    std::vector<std::function<void()>> onInit;
    bool initialized = false;

    static void Init(std::function<void()> onInitialized);
    // Initialises the service, then tells onInit.
    void ManualInit();

    void onTrackingAuthorized() override;
    void onTrackingDenied() override;
    void onTrackingNotDetermined() override;
    void onTrackingRestricted() override;
};

} // namespace KestroSDK
