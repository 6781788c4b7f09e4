/*
 * Simulates an analytics service that logs its calls and answers tracking requests after a delay.
 * requestTrackingAuthorization fixes the answer and its due time and stores both in the current
 * World's system; pollInput later passes the answer to the listener. The callback therefore comes
 * from a later poll and not from inside the request.
 */
#include "platform/services/event_analytics.h"

#include <string>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/format.h"
#include "platform/core/settings.h"
#include "platform/core/system.h"
#include "platform/core/world.h"
#include "platform/services/service_event_log.h"
#include "platform/services/service_settings.h"

namespace platform {

namespace {

constexpr std::string_view kService = "eventAnalytics";
constexpr const char* kAnswerSetting = "services.eventAnalytics.trackingAuthorization";
constexpr const char* kAnswerDelaySetting = "services.eventAnalytics.trackingAnswerDelaySeconds";

// A missing setting quietly means Authorized. A value of the wrong kind or with an unknown name
// gives the same answer but logs an error, on each request.
TrackingAuthorization configuredAnswer() {
    const SettingValue* v = Settings::global().find(kAnswerSetting);
    if (!v) return TrackingAuthorization::Authorized;
    if (v->kind == SettingValue::Kind::String)
        if (auto answer = enumFromName<TrackingAuthorization>(v->text)) return *answer;
    Console::error(
        settingLabel(kAnswerSetting) +
        " must be \"Authorized\", \"Denied\", \"NotDetermined\" or \"Restricted\"; using \"Authorized\"");
    return TrackingAuthorization::Authorized;
}

// The service's state in one World; it delivers answers with the frame's input.
class EventAnalyticsSystem : public System {
public:
    explicit EventAnalyticsSystem(World& world) : world_(world) {}

    struct PendingAnswer {
        // Weak, so a waiting request does not keep its listener alive.
        std::weak_ptr<TrackingAuthorizationListener> listener;
        TrackingAuthorization answer;
        double due;
    };

    void pollInput() override {
        double now = world_.clock().realtimeSinceStartup();
        // Due answers are taken out of pending before any callback runs, because a callback may
        // make a new request and grow that vector.
        std::vector<PendingAnswer> due;
        std::erase_if(pending, [&](const PendingAnswer& p) {
            if (p.due > now) return false;
            due.push_back(p);
            return true;
        });
        for (const PendingAnswer& p : due) {
            // Logged even when the listener has gone, so each request made leaves its answer in
            // the log once it is due.
            ServiceEventLog::append(kService, "trackingAuthorization",
                                    EventAnalyticsService::authorizationName(p.answer));
            // The locked pointer keeps the listener alive through its callback, even if the
            // callback drops the last other owner.
            auto listener = p.listener.lock();
            if (!listener) continue;
            switch (p.answer) {
            case TrackingAuthorization::Authorized:
                listener->onTrackingAuthorized();
                break;
            case TrackingAuthorization::Denied:
                listener->onTrackingDenied();
                break;
            case TrackingAuthorization::NotDetermined:
                listener->onTrackingNotDetermined();
                break;
            case TrackingAuthorization::Restricted:
                listener->onTrackingRestricted();
                break;
            }
        }
    }

    World& world_;
    std::vector<PendingAnswer> pending;
    bool initialized = false;
};

EventAnalyticsSystem& service() {
    return World::current().system<EventAnalyticsSystem>();
}

} // namespace

void EventAnalyticsService::initialize() {
    auto& s = service();
    EventAnalyticsSettings* settings = s.world_.findComponent<EventAnalyticsSettings>(true);
    // A missing settings object does not stop initialization; it only means no console message.
    ServiceEventLog::append(kService, "initialize",
                            settings ? "settings object found" : "no settings object");
    if (settings && settings->infoLog) Console::info("game analytics: initialized");
    s.initialized = true;
}

bool EventAnalyticsService::isInitialized() {
    return service().initialized;
}

void EventAnalyticsService::requestTrackingAuthorization(
    std::weak_ptr<TrackingAuthorizationListener> listener) {
    auto& s = service();
    // Delay and answer are both read now, so later changes to the settings do not affect a waiting
    // request.
    float delay = serviceDelaySeconds(kAnswerDelaySetting, 1.0f);
    TrackingAuthorization answer = configuredAnswer();
    // A request at 20.0 s with a delay of 1 s is due at 21.0 s and answered by the first poll from
    // then on.
    s.pending.push_back(
        {std::move(listener), answer, s.world_.clock().realtimeSinceStartup() + double(delay)});
    ServiceEventLog::append(kService, "requestTrackingAuthorization",
                            "answer in " + formatFloat(delay) + " s real time");
}

void EventAnalyticsService::newDesignEvent(std::string_view eventId) {
    // The identifier is logged as given, whether or not initialize was called.
    ServiceEventLog::append(kService, "newDesignEvent", eventId);
}

const char* EventAnalyticsService::authorizationName(TrackingAuthorization answer) {
    std::string_view name = enumName(answer);
    // A value without a name is reported as Authorized. The pointer is used as a C string, so the
    // name must end in a null and outlive the call.
    return name.empty() ? "Authorized" : name.data();
}

void EventAnalyticsSettings::visitFields(FieldVisitor& v) {
    // The base class's fields are visited before this one.
    Behaviour::visitFields(v);
    v("infoLog", infoLog);
}

} // namespace platform
