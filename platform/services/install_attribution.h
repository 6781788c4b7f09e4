#pragma once
// A local stand-in for the phone's install-attribution service, seen from the
// caller's side. It answers the data-protection erasure request: asked to
// forget this device, the service drops what it holds about the device and
// tracks nothing more for the rest of the run. The request answers nothing
// back. Every call goes to the service event log (service "installAttribution").
namespace platform {

class InstallAttributionService {
public:
    // The forget-this-device (erasure) request; takes no arguments.
    static void forgetThisDevice();
    // True once the device has been forgotten in this run.
    static bool deviceForgotten();
};

} // namespace platform
