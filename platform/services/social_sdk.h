#pragma once
// A local stand-in for the social platform SDK, seen from the caller's side:
// initialisation with a completion callback, app activation and app events.
// The callback runs once, on the main thread inside a frame, once
// "services.socialSdk.initDelaySeconds" (default 0.1) seconds of the
// runtime's real time have passed. Every call and event goes to the service
// event log (service "socialSdk").
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class SocialSdkService {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    static bool isInitialized();
    // Starts initialisation; a call while it is pending adds its callback,
    // a call once initialised calls back in the next frame.
    static void init(std::function<void()> onInitialized);
    static void activateApp();
    static void logAppEvent(std::string_view name, std::optional<float> valueToSum,
                            const Parameters& parameters);
};

} // namespace platform
