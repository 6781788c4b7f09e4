/*
 * Brings up the social SDK and reports ready from one shared confirmation step, whether the SDK
 * was already running or had to be started. The test routine asks the SDK itself, not isReady,
 * whether it may send.
 */
#include "framework/services/social_sdk_man.h"

#include <string>

#include "framework/string_debug.h"
#include "platform/core/ref.h"
#include "platform/services/social_sdk.h"

namespace KestroSDK {

using platform::SocialSdkService;

void SocialSdkMan::InitializeSuperEarly(bool hasConsent, ReadyCallback onModuleReadyToUse) {
    // The confirmation may arrive after the module is gone; the Ref then yields null and nothing
    // is reported.
    platform::Ref<SocialSdkMan> self(this);
    auto confirmed = [self, hasConsent, onModuleReadyToUse] {
        SocialSdkMan* man = self.get();
        if (!man) return;
        man->OnSdkInitializationConfirmed(hasConsent);
        if (onModuleReadyToUse) onModuleReadyToUse(man);
        man->isReady = true;
    };
    // An SDK that is already initialised is not started again; the same step runs directly, so
    // activation and the ready report still happen.
    if (!SocialSdkService::isInitialized())
        SocialSdkService::init(confirmed);
    else
        confirmed();
}

void SocialSdkMan::OnSdkInitializationConfirmed(bool) {
    SocialSdkService::activateApp();
    if (enableModuleLogs) StringDebug::Log("Social SDK initialized, app activated", LogColorCode());
}

void SocialSdkMan::start() {
    startRoutine(TestEvents());
}

platform::Routine SocialSdkMan::TestEvents() {
    int seconds = 0;
    while (enableTestAnalytics) {
        if (SocialSdkService::isInitialized()) {
            SocialSdkService::logAppEvent("time_passed", std::nullopt, {{"TP", std::to_string(seconds)}});
            if (enableModuleLogs)
                StringDebug::Log("Social SDK log sent: time_passed TP " + std::to_string(seconds),
                                 LogColorCode());
            // Advances only after a send: if the SDK comes up after 6 seconds, the first event
            // still carries 0.
            seconds += 2;
        }
        co_await platform::waitSeconds(2);
    }
}

void SocialSdkMan::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("enableModuleLogs", enableModuleLogs);
    v("IsReady", isReady);
    v("enableTestAnalytics", enableTestAnalytics);
}

} // namespace KestroSDK
