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

#include "platform/services/event_analytics.h"

namespace KestroSDK {

class EventAnalyticsCore : public platform::TrackingAuthorizationListener,
                           public std::enable_shared_from_this<EventAnalyticsCore> {
public:
    static std::shared_ptr<EventAnalyticsCore> Instance;
    // Copied from the game-analytics module before its first Init.
    static bool enableModuleLogs;
    static std::string LogColorCode;

    std::vector<std::function<void()>> onInit;
    bool initialized = false;

    static void Init(std::function<void()> onInitialized);
    // Initialises the service, then tells onInit.
    void ManualInit();

    void onTrackingAuthorized() override;
    void onTrackingDenied() override;
    void onTrackingNotDetermined() override;
    void onTrackingRestricted() override;

    // Drops the wrapper, as at process start (a restarted run in one process).
    static void ResetProcessValues();
};

} // namespace KestroSDK
