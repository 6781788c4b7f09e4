#include "platform/services/install_attribution.h"

#include <string_view>

#include "platform/core/system.h"
#include "platform/core/world.h"
#include "platform/services/service_event_log.h"

namespace platform {

namespace {

constexpr std::string_view kService = "installAttribution";

// The service's state in one World.
class InstallAttributionSystem : public System {
public:
    explicit InstallAttributionSystem(World&) {}
    bool deviceForgotten = false;
};

InstallAttributionSystem& service() {
    return World::current().system<InstallAttributionSystem>();
}

} // namespace

void InstallAttributionService::forgetThisDevice() {
    auto& s = service();
    ServiceEventLog::append(kService, "forgetThisDevice", s.deviceForgotten ? "already forgotten" : "");
    s.deviceForgotten = true;
}

bool InstallAttributionService::deviceForgotten() {
    return service().deviceForgotten;
}

} // namespace platform
