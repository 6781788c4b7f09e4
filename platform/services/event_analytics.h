#pragma once
// A local stand-in for the game-analytics service, seen from the caller's
// side: initialisation (done when the call returns), design events, and the
// tracking-authorisation request of iOS. The player's answer is the setting
// "services.eventAnalytics.trackingAuthorization" ("Authorized", "Denied",
// "NotDetermined", "Restricted"; default "Authorized"); it reaches the
// listener on the main thread inside a frame, once
// "services.eventAnalytics.trackingAnswerDelaySeconds" (default 1) seconds of
// the runtime's real time have passed. A listener gone by then hears nothing.
// Every call and answer goes to the service event log (service "eventAnalytics").
#include <memory>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/enum_names.h"

namespace platform {

enum class TrackingAuthorization { Authorized, Denied, NotDetermined, Restricted };

// Told the player's answer to the tracking-authorisation prompt: exactly one call.
class TrackingAuthorizationListener {
public:
    virtual ~TrackingAuthorizationListener() = default;
    virtual void onTrackingAuthorized() = 0;
    virtual void onTrackingDenied() = 0;
    virtual void onTrackingNotDetermined() = 0;
    virtual void onTrackingRestricted() = 0;
};

class EventAnalyticsService {
public:
    // Initialises the service; the service's settings object, when one is in
    // the World, is noted in the event log.
    static void initialize();
    static bool isInitialized();
    static void requestTrackingAuthorization(std::weak_ptr<TrackingAuthorizationListener> listener);
    static void newDesignEvent(std::string_view eventId);

    static const char* authorizationName(TrackingAuthorization answer);
};

// The service's own settings object, made from a template in the scene.
class EventAnalyticsSettings : public Behaviour {
public:
    bool infoLog = false; // the service writes its own console lines ("game analytics: ...")
    void visitFields(FieldVisitor& v) override;
};

} // namespace platform

PLATFORM_ENUM_NAMES(platform::TrackingAuthorization, "Authorized", "Denied", "NotDetermined", "Restricted")
