#pragma once
// The contract every framework service module implements. The orchestrator
// hands each module on the host's direct children the initialisation call;
// the module calls onModuleReadyToUse exactly once when it is ready for use,
// before returning or at any later time.
#include <functional>
#include <string>

namespace KestroSDK {

class IKestroInitiatable {
public:
    using ReadyCallback = std::function<void(IKestroInitiatable* module)>;

    virtual ~IKestroInitiatable() = default;
    virtual void InitializeSuperEarly(bool hasConsent, ReadyCallback onModuleReadyToUse) = 0;
    // Six hexadecimal digits, the module's colour for StringDebug.
    virtual std::string LogColorCode() const = 0;
    // The module's own ready flag; only the callback counts for the orchestrator.
    virtual bool IsReady() const = 0;
    virtual void IsReady(bool ready) = 0;
    virtual void ForceDisableLogs() = 0;
};

} // namespace KestroSDK
