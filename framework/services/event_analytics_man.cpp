/*
 * Starts game analytics a short delay after the initialisation call and reports ready from the
 * callback given to EventAnalyticsCore. A separate routine, begun in start, sends test events and
 * uses isReady to learn when the service can take them.
 */
#include "framework/services/event_analytics_man.h"

#include <string>

#include "framework/centralizer.h"
#include "framework/services/event_analytics_core.h"
#include "framework/string_debug.h"
#include "platform/core/ref.h"
#include "platform/core/resources.h"
#include "platform/services/event_analytics.h"

namespace KestroSDK {

namespace {
constexpr float kStartDelay = 0.1f;
}

void EventAnalyticsMan::InitializeSuperEarly(bool, ReadyCallback onModuleReadyToUse) {
    if (!templateReference.empty()) platform::Resources::instantiate(templateReference.name, &transform());
    // Both the delayed act and the service's answer can come after this module is destroyed, so
    // each looks the Ref up again and gives up on null.
    platform::Ref<EventAnalyticsMan> self(this);
    Centralizer::Add_DelayedAct(
        [self, onModuleReadyToUse] {
            EventAnalyticsMan* man = self.get();
            if (!man) return;
            // The core logs with these shared values, so they are copied before Init can write a
            // line.
            EventAnalyticsCore::enableModuleLogs = man->enableModuleLogs;
            EventAnalyticsCore::LogColorCode = man->LogColorCode();
            EventAnalyticsCore::Init([self, onModuleReadyToUse] {
                EventAnalyticsMan* ready = self.get();
                if (!ready) return;
                if (ready->enableModuleLogs)
                    StringDebug::Log("Game analytics initialized", ready->LogColorCode());
                if (onModuleReadyToUse) onModuleReadyToUse(ready);
                ready->isReady = true;
            });
        },
        kStartDelay, false);
}

void EventAnalyticsMan::start() {
    startRoutine(TestEvents());
}

platform::Routine EventAnalyticsMan::TestEvents() {
    co_await platform::nextFrame();
    int seconds = 0;
    // Once this flag is found false the routine ends, and setting it later does not restart it.
    while (enableTestAnalytics) {
        if (isReady) {
            const std::string event = "testevent:timepassed:" + std::to_string(seconds);
            platform::EventAnalyticsService::newDesignEvent(event);
            // The number advances only after a send, so time spent waiting for readiness is not
            // counted and the first event carries 0.
            seconds += 2;
            if (enableModuleLogs) StringDebug::Log("Game analytics log sent: " + event, LogColorCode());
            co_await platform::waitSeconds(2);
        } else {
            co_await platform::nextFrame();
        }
    }
}

void EventAnalyticsMan::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("enableModuleLogs", enableModuleLogs);
    v("IsReady", isReady);
    v("templateReference", templateReference);
    v("enableTestAnalytics", enableTestAnalytics);
}

} // namespace KestroSDK
