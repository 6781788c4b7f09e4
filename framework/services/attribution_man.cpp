/*
 * Starts install attribution inside the initialisation call and then forwards application pauses
 * and resumes to it. The identifier check decides which token the start uses and whether a test
 * event follows. awake subscribes to pauses and onDestroy unsubscribes, while isReady holds back
 * notices that arrive before the start.
 */
#include "framework/services/attribution_man.h"

#include "framework/string_debug.h"
#include "platform/core/application.h"
#include "platform/core/settings.h"
#include "platform/services/install_attribution.h"

namespace KestroSDK {

using platform::InstallAttributionService;
using platform::Settings;

namespace {
constexpr const char* kProductionIdSetting = "services.attribution.productionApplicationId";

// Reads both platforms' values, for example setting.android and setting.ios; an absent one becomes
// an empty string.
IDKeeper tokenPair(const std::string& setting) {
    const Settings& s = Settings::global();
    return IDKeeper(s.getString(setting + ".android", ""), s.getString(setting + ".ios", ""));
}
} // namespace

const IDKeeper& AttributionMan::appTokenTest() {
    // A separate flag marks the read as done, because empty tokens are a possible result and could
    // not show it.
    if (!testTokensRead_) {
        appTokenTest_ = tokenPair("services.attribution.testAppToken");
        testTokensRead_ = true;
    }
    return appTokenTest_;
}

bool AttributionMan::isTestMode() {
    std::string production = Settings::global().getString(kProductionIdSetting, "");
    // Without a configured production identifier the answer is false, even if the application's
    // own identifier is empty.
    return !production.empty() && platform::Application::identifier() == production;
}

std::string AttributionMan::activeAppToken() {
    return isTestMode() ? appTokenTest().id() : appToken.id();
}

void AttributionMan::InitializeSuperEarly(bool, ReadyCallback onModuleReadyToUse) {
    platform::AttributionConfig config;
    config.appToken = activeAppToken();
    config.environment = platform::AttributionEnvironment::Production;
    config.allowSuppressLogLevel = false;
    config.logLevel = platform::AttributionLogLevel::Info;
    config.sendInBackground = false;
    config.eventBufferingEnabled = false;
    config.launchDeferredDeeplink = true;
    config.delayStart = 0;
    InstallAttributionService::start(config);
    const bool testMode = isTestMode();
    // The event has to follow start, which hands the service its app token.
    if (testMode)
        InstallAttributionService::trackEvent(tokenPair("services.attribution.testEventToken").id());
    if (enableModuleLogs)
        StringDebug::Log(testMode ? "Attribution started in test mode" : "Attribution started",
                         LogColorCode());
    // Set before the callback, so code run by it already finds this module through Instance.
    Instance = this;
    if (onModuleReadyToUse) onModuleReadyToUse(this);
    isReady = true;
}

void AttributionMan::awake() {
    // The listener holds a Ref, not this, so a notice after the module's destruction finds null
    // and does nothing.
    platform::Ref<AttributionMan> self(this);
    pauseListener_ = platform::Application::addPauseListener([self](bool paused) {
        if (AttributionMan* man = self.get()) man->OnPause(paused);
    });
}

void AttributionMan::onDestroy() {
    // Zero means no listener is registered, so a second call removes nothing.
    if (pauseListener_) platform::Application::removePauseListener(pauseListener_);
    pauseListener_ = 0;
}

void AttributionMan::OnPause(bool paused) {
    if (!isReady) return;
    if (paused)
        InstallAttributionService::onPause();
    else
        InstallAttributionService::onResume();
}

void AttributionMan::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("appToken", appToken);
    v("enableModuleLogs", enableModuleLogs);
    v("IsReady", isReady);
}

} // namespace KestroSDK
