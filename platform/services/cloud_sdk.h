#pragma once
// A local stand-in for the cloud platform SDK. Like the phone's own, it
// starts with the application (the executable starts it at load), and no
// module calls into it. Its start goes to the service event log (service "cloudSdk").
namespace platform {

class CloudSdkService {
public:
    static void startWithApplication();
    static bool isStarted();
};

} // namespace platform
