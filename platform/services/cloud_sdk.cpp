/*
 * Keeps one started flag per World and logs every start, telling a repeated one from the first.
 */
#include "platform/services/cloud_sdk.h"

#include "platform/core/system.h"
#include "platform/core/world.h"
#include "platform/services/service_event_log.h"

namespace platform {

namespace {
class CloudSdkSystem : public System {
public:
    explicit CloudSdkSystem(World&) {}
    bool started = false;
};

CloudSdkSystem& service() {
    return World::current().system<CloudSdkSystem>();
}
} // namespace

void CloudSdkService::startWithApplication() {
    auto& s = service();
    // Logged before the flag is set; the other way round, the first start would read as already
    // started.
    ServiceEventLog::append("cloudSdk", "start", s.started ? "already started" : "");
    s.started = true;
}

bool CloudSdkService::isStarted() {
    return service().started;
}

} // namespace platform
