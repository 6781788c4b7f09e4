#pragma once
// A local stand-in for the phone's install-attribution service, seen from the
// caller's side: a configuration (app token, environment, log level and the
// sending switches) starts it; events are tracked by token; the application's
// pauses and resumes are passed on; and it answers the data-protection
// erasure request: asked to forget this device, the service drops what it
// holds about the device and tracks nothing more for the rest of the run.
// No call answers anything back. Every call goes to the service event log
// (service "installAttribution"); tokens never do, only their shape.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

struct AttributionConfig {
    std::string appToken; // 12 lower-case letters and digits
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
    bool allowSuppressLogLevel = false;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
    bool sendInBackground = false;
    bool eventBufferingEnabled = false;
    bool launchDeferredDeeplink = true;
    double delayStart = 0; // seconds
};

class InstallAttributionService {
public:
    static void start(const AttributionConfig& config);
    // An event by its token (6 lower-case letters and digits).
    static void trackEvent(std::string_view eventToken);
    static void onPause();
    static void onResume();
    // The forget-this-device (erasure) request; takes no arguments.
    static void forgetThisDevice();

    // True once the device has been forgotten in this run.
    static bool deviceForgotten();
    // The configuration the service was started with in this run.
    static std::optional<AttributionConfig> startedConfig();

    static bool isWellFormedAppToken(std::string_view token);
    static bool isWellFormedEventToken(std::string_view token);
};

} // namespace platform
