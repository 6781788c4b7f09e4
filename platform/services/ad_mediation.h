#pragma once
// A local stand-in for the phone's ad mediation service, seen from the
// caller's side: initialisation with an SDK key, then an initialisation event
// carrying the service's configuration, the user-consent flag and the remote
// string variables. The ad formats themselves live in ad_network.h.
//
// The event arrives on the main thread inside a frame, once
// "services.adMediation.initDelaySeconds" (default 0.2) seconds of the
// runtime's real time have passed since initializeSdk(): the service's latency
// lives outside the game, so the time scale and pauses do not stretch it, and
// headless runs step real time by the fixed frame time, so it stays
// deterministic. The consent-dialog state comes from
// "services.adMediation.consentDialogState" ("Applies", "DoesNotApply",
// "Unknown"). Every call and event goes to the service event log; the SDK key
// never does, and is never written to the console.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/enum_names.h"

namespace platform {

enum class ConsentDialogState { Unknown, Applies, DoesNotApply };

struct AdMediationConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

class AdMediationService {
public:
    using InitializedHandler = std::function<void(const AdMediationConfiguration&)>;

    // Subscribes to the initialisation-complete event; returns an id for removal.
    static int addInitializedListener(InitializedHandler handler);
    static void removeInitializedListener(int id);
    // The stand-in's own console lines ("ad mediation: ...").
    static void setVerboseLogging(bool verbose);
    static void setSdkKey(std::string_view key);
    // Starts initialisation (no ad unit identifiers). A call while one is
    // pending is ignored; a call after initialisation raises the event again.
    static void initializeSdk();
    static bool isInitialized();
    // The user-consent setting: whether the player allows ads use of their data.
    static void setHasUserConsent(bool hasUserConsent);
    // The remote variable service: the server's string variable `name`, or
    // defaultValue when the server has not supplied it. The server's variables
    // are the string values of the table "services.adMediation.remoteVariables".
    static std::string getRemoteString(std::string_view name, std::string_view defaultValue);

    // An 86-character text of letters, digits, '_' and '-'.
    static bool isWellFormedSdkKey(std::string_view key);
    static const char* consentDialogStateName(ConsentDialogState state);
};

} // namespace platform

PLATFORM_ENUM_NAMES(platform::ConsentDialogState, "Unknown", "Applies", "DoesNotApply")
