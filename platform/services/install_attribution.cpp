/*
 * Turns the attribution calls into rows of the service event log and remembers two facts, the last
 * start configuration and whether the device was forgotten. Both live in a system of the current
 * World, so another World begins with neither. Start, event, pause and resume rows pass through
 * one helper, which swaps their detail for a fixed note once the device is forgotten. Tokens are
 * logged only by their length and whether they are well formed.
 */
#include "platform/services/install_attribution.h"

#include <string_view>

#include "platform/core/format.h"
#include "platform/core/system.h"
#include "platform/core/world.h"
#include "platform/services/service_event_log.h"
#include "platform/services/service_settings.h"

namespace platform {

namespace {

constexpr std::string_view kService = "installAttribution";

// The service's state in one World.
class InstallAttributionSystem : public System {
public:
    explicit InstallAttributionSystem(World&) {}
    bool deviceForgotten = false;
    std::optional<AttributionConfig> config;
};

InstallAttributionSystem& service() {
    return World::current().system<InstallAttributionSystem>();
}

const char* environmentName(AttributionEnvironment e) {
    return e == AttributionEnvironment::Production ? "production" : "sandbox";
}

// The names are indexed by the enum's value, so they must keep the order of AttributionLogLevel:
// Warn has the value 3 and gives "warn". A level added to the enum needs its name at the same
// place here.
const char* logLevelName(AttributionLogLevel level) {
    constexpr const char* names[] = {"verbose", "debug", "info", "warn", "error", "assert", "suppress"};
    return names[static_cast<int>(level)];
}

// A call the forgotten device no longer reaches the service with.
void logCall(std::string_view name, const std::string& detail) {
    // The row is still written after a forget, with the reason in place of the detail, so the log
    // shows that the call was made.
    ServiceEventLog::append(kService, name, service().deviceForgotten ? "ignored: device forgotten" : detail);
}

} // namespace

void InstallAttributionService::start(const AttributionConfig& config) {
    // A later start replaces the configuration kept from an earlier one.
    service().config = config;
    logCall("start", "appToken " + tokenShape(config.appToken, isWellFormedAppToken(config.appToken)) +
                         "; environment " + environmentName(config.environment) + "; allowSuppressLogLevel " +
                         formatBool(config.allowSuppressLogLevel) + "; logLevel " +
                         logLevelName(config.logLevel) + "; sendInBackground " +
                         formatBool(config.sendInBackground) + "; eventBuffering " +
                         formatBool(config.eventBufferingEnabled) + "; launchDeferredDeeplink " +
                         formatBool(config.launchDeferredDeeplink) + "; delayStart " +
                         formatFloat(float(config.delayStart)));
}

void InstallAttributionService::trackEvent(std::string_view eventToken) {
    logCall("trackEvent", tokenShape(eventToken, isWellFormedEventToken(eventToken)));
}

void InstallAttributionService::onPause() {
    logCall("onPause", "");
}

void InstallAttributionService::onResume() {
    logCall("onResume", "");
}

void InstallAttributionService::forgetThisDevice() {
    auto& s = service();
    // Logged before the flag is set, so the first request has an empty detail and a repeat says
    // "already forgotten". It bypasses logCall, which would mark the repeat as ignored.
    ServiceEventLog::append(kService, "forgetThisDevice", s.deviceForgotten ? "already forgotten" : "");
    s.deviceForgotten = true;
}

bool InstallAttributionService::deviceForgotten() {
    return service().deviceForgotten;
}

// Empty until start has been called in this World.
std::optional<AttributionConfig> InstallAttributionService::startedConfig() {
    return service().config;
}

bool InstallAttributionService::isWellFormedAppToken(std::string_view token) {
    return isLowerAlphanumeric(token, 12);
}

bool InstallAttributionService::isWellFormedEventToken(std::string_view token) {
    return isLowerAlphanumeric(token, 6);
}

} // namespace platform
