/*
 * Imitates the start-up of an ad mediation service: a request, a wait in real time, then one event
 * to the listeners. The static calls reach the state held by the current World's system, so each
 * World has its own listeners, key and progress. initializeSdk sets a due time, and the system's
 * pollInput delivers the event in the first frame at or past it. The delay is read at the request,
 * but the consent state only at delivery.
 */
#include "platform/services/ad_mediation.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/format.h"
#include "platform/core/settings.h"
#include "platform/core/system.h"
#include "platform/core/world.h"
#include "platform/services/ad_network_system.h"
#include "platform/services/service_event_log.h"
#include "platform/services/service_settings.h"

namespace platform {

namespace {

constexpr std::string_view kService = "adMediation";
constexpr const char* kDelaySetting = "services.adMediation.initDelaySeconds";
constexpr const char* kConsentSetting = "services.adMediation.consentDialogState";
constexpr float kDefaultDelay = 0.2f;

// The service's state in one World; it delivers due events with the frame's input.
class AdMediationSystem : public System {
public:
    // The ad network is made with the service, so no system is made later
    // while the World walks its systems (an init listener loads ads).
    explicit AdMediationSystem(World& world) : world_(world) { AdNetworkSystem::of(world); }

    struct Listener {
        int id;
        AdMediationService::InitializedHandler handler;
    };

    void pollInput() override {
        if (!pending_ || world_.clock().realtimeSinceStartup() < due_) return;
        // Both flags change before the handlers run, so a handler sees the service as initialised,
        // and its own call to initializeSdk starts a new wait instead of being ignored.
        pending_ = false;
        initialized_ = true;
        AdMediationConfiguration config;
        config.consentDialogState = configuredConsentState();
        std::string detail = std::string("consentDialogState=") +
                             AdMediationService::consentDialogStateName(config.consentDialogState);
        ServiceEventLog::append(kService, "sdkInitialized", detail);
        say("initialized, " + detail);
        // Looping over a copy keeps the iteration valid. A listener removed by an earlier handler
        // still gets this event; one added now waits for the next.
        auto listeners = listeners_; // a handler may subscribe or leave
        for (auto& l : listeners) {
            try {
                l.handler(config);
            } catch (const std::exception& e) {
                // A handler that throws a standard exception is reported, and the listeners after
                // it are still called.
                Console::error(std::string("ad mediation: an initialisation listener failed: ") + e.what());
            }
        }
    }

    void say(const std::string& text) const {
        if (verbose_) Console::info("ad mediation: " + text);
    }

    float configuredDelay() const {
        const SettingValue* v = Settings::global().find(kDelaySetting);
        if (!v) return kDefaultDelay;
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (v->kind != SettingValue::Kind::Number || !(v->number >= 0 && v->number <= kMaxDelaySeconds)) {
            Console::error(settingLabel(kDelaySetting) +
                           " must be a number of seconds from 0 to 30; using 0.2");
            return kDefaultDelay;
        }
        return float(v->number);
    }

    // A missing setting quietly means Unknown; one of the wrong type or with an unlisted name also
    // logs an error.
    ConsentDialogState configuredConsentState() const {
        const SettingValue* v = Settings::global().find(kConsentSetting);
        if (!v) return ConsentDialogState::Unknown;
        if (v->kind == SettingValue::Kind::String)
            if (auto state = enumFromName<ConsentDialogState>(v->text)) return *state;
        Console::error(settingLabel(kConsentSetting) +
                       " must be \"Applies\", \"DoesNotApply\" or \"Unknown\"; using \"Unknown\"");
        return ConsentDialogState::Unknown;
    }

    World& world_;
    std::vector<Listener> listeners_;
    // Ids count up and aren't reused after a removal, so an old id can't remove a newer listener.
    int nextListenerId_ = 1;
    bool verbose_ = false;
    std::string sdkKey_;
    // True from initializeSdk until the event is delivered.
    bool pending_ = false;
    // Never goes back to false, even while a repeated initialisation is waiting.
    bool initialized_ = false;
    // Real time since startup, in seconds, at which the event may be delivered; only meaningful
    // while pending_ is true.
    double due_ = 0;
};

AdMediationSystem& service() {
    return World::current().system<AdMediationSystem>();
}

} // namespace

// Subscribing after initialisation doesn't replay the event; the handler runs only when a later
// one is delivered.
int AdMediationService::addInitializedListener(InitializedHandler handler) {
    auto& s = service();
    int id = s.nextListenerId_++;
    s.listeners_.push_back({id, std::move(handler)});
    ServiceEventLog::append(kService, "subscribeInitialized");
    return id;
}

// An unknown id removes nothing, but the call is logged all the same.
void AdMediationService::removeInitializedListener(int id) {
    auto& l = service().listeners_;
    l.erase(std::remove_if(l.begin(), l.end(), [&](auto& e) { return e.id == id; }), l.end());
    ServiceEventLog::append(kService, "unsubscribeInitialized");
}

void AdMediationService::setVerboseLogging(bool verbose) {
    service().verbose_ = verbose;
    ServiceEventLog::append(kService, "setVerboseLogging", formatBool(verbose));
}

void AdMediationService::setSdkKey(std::string_view key) {
    service().sdkKey_ = std::string(key);
    // Only the key's shape is recorded, never the key.
    ServiceEventLog::append(kService, "setSdkKey",
                            std::to_string(key.size()) + " characters, " +
                                (isWellFormedSdkKey(key) ? "well formed" : "malformed"));
}

// A missing or malformed key only brings a warning, and initialisation goes on. The key is checked
// before the pending test, so an ignored call can warn as well.
void AdMediationService::initializeSdk() {
    auto& s = service();
    if (s.sdkKey_.empty())
        Console::warning("ad mediation: no SDK key is set (setting services.adMediation.sdkKey)");
    else if (!isWellFormedSdkKey(s.sdkKey_))
        Console::warning("ad mediation: the SDK key (setting services.adMediation.sdkKey) is not 86 letters, "
                         "digits, '_' or '-'");
    // Returning here keeps the first due time, so repeated calls can't push the event back.
    if (s.pending_) {
        ServiceEventLog::append(kService, "initializeSdk", "ignored: already initialising");
        return;
    }
    float delay = s.configuredDelay();
    s.pending_ = true;
    // Called at 5.0 s with the default delay, the event is due at about 5.2 s and arrives with the
    // first poll from then on.
    s.due_ = s.world_.clock().realtimeSinceStartup() + double(delay);
    ServiceEventLog::append(kService, "initializeSdk", "event in " + formatFloat(delay) + " s real time");
    s.say("initializing");
}

bool AdMediationService::isInitialized() {
    return service().initialized_;
}

// The flag goes to the event log only; the consent state handed to listeners comes from the
// settings.
void AdMediationService::setHasUserConsent(bool hasUserConsent) {
    ServiceEventLog::append(kService, "setHasUserConsent", formatBool(hasUserConsent));
}

// Compares explicit ASCII ranges, so the result doesn't depend on the locale.
bool AdMediationService::isWellFormedSdkKey(std::string_view key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
           });
}

const char* AdMediationService::consentDialogStateName(ConsentDialogState state) {
    std::string_view name = enumName(state);
    return name.empty() ? "Unknown" : name.data();
}

} // namespace platform
