/*
 * Imitates an SDK whose initialisation finishes later: init queues a callback with a due time, and
 * a later input poll of the World's system marks the SDK initialised and runs the queue. App
 * activation and app events are only written to the service event log; they do not wait for
 * initialisation.
 */
#include "platform/services/social_sdk.h"

#include "platform/core/format.h"
#include "platform/core/system.h"
#include "platform/core/world.h"
#include "platform/services/service_event_log.h"
#include "platform/services/service_settings.h"

namespace platform {

namespace {

constexpr std::string_view kService = "socialSdk";

// The SDK's state in one World; it delivers the completion with the frame's input.
class SocialSdkSystem : public System {
public:
    explicit SocialSdkSystem(World& world) : world_(world) {}

    void pollInput() override {
        if (waiting_.empty() || world_.clock().realtimeSinceStartup() < due_) return;
        // Set before the callbacks run, so a callback that asks isInitialized gets true.
        initialized = true;
        ServiceEventLog::append(kService, "initialized");
        // The queue is moved out before the loop, so a callback may call init again: its new entry
        // goes into the emptied queue and waits for a later poll, and the loop's own list does not
        // change.
        auto callbacks = std::move(waiting_);
        waiting_.clear();
        for (auto& callback : callbacks)
            if (callback) callback();
    }

    void wait(std::function<void()> callback, float delay) {
        // Only the first waiter sets the due time; callbacks added while one is pending share it
        // and do not push it back.
        if (waiting_.empty()) due_ = world_.clock().realtimeSinceStartup() + double(delay);
        // An empty callback is queued too, because a non-empty queue is what lets pollInput
        // complete the initialisation.
        waiting_.push_back(std::move(callback));
    }

    bool initialized = false;

private:
    World& world_;
    std::vector<std::function<void()>> waiting_;
    double due_ = 0;
};

SocialSdkSystem& service() {
    return World::current().system<SocialSdkSystem>();
}

} // namespace

bool SocialSdkService::isInitialized() {
    return service().initialized;
}

void SocialSdkService::init(std::function<void()> onInitialized) {
    auto& s = service();
    float delay = s.initialized ? 0 : serviceDelaySeconds("services.socialSdk.initDelaySeconds", 0.1f);
    ServiceEventLog::append(kService, "init", "callback in " + formatFloat(delay) + " s real time");
    s.wait(std::move(onInitialized), delay);
}

void SocialSdkService::activateApp() {
    ServiceEventLog::append(kService, "activateApp");
}

void SocialSdkService::logAppEvent(std::string_view name, std::optional<float> valueToSum,
                                   const Parameters& parameters) {
    // The name comes first, then the value if given, then the parameters in the caller's order:
    // "level_up" with the parameter level=3 gives "level_up level=3".
    std::string detail(name);
    if (valueToSum) detail += " valueToSum=" + formatFloat(*valueToSum);
    for (const auto& [key, value] : parameters) detail += " " + key + "=" + value;
    ServiceEventLog::append(kService, "logAppEvent", detail);
}

} // namespace platform
