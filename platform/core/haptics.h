#pragma once
// Short vibrations on a hit, a purchase and a milestone. The platform that can
// vibrate (a phone's browser) installs the device; elsewhere there is none, and
// a tap does nothing. The device decides whether the player's setting allows it.
#include <functional>

#include "platform/core/system.h"

namespace platform {

class World;

enum class HapticKind { Hit, Purchase, Milestone };

class Haptics : public System {
public:
    explicit Haptics(World&) {}

    using Device = std::function<void(HapticKind)>;
    void setDevice(Device device) { device_ = std::move(device); }
    // Whether this platform can vibrate at all (the settings show the switch only then).
    bool available() const { return static_cast<bool>(device_); }
    void tap(HapticKind kind) const {
        if (device_) device_(kind);
    }

private:
    Device device_;
};

} // namespace platform
