#pragma once
// The social platform SDK's module: initialises the SDK (unless it already
// is), records an app activation and reports ready once the SDK confirms.
// With enableTestAnalytics it sends the app event "time_passed" with "TP" =
// 0, 2, 4, ... every 2 s of game time while the SDK is initialised.
#include "framework/kestro_initiatable.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"

namespace KestroSDK {

class SocialSdkMan : public platform::Behaviour, public IKestroInitiatable {
public:
    bool enableModuleLogs = true;
    bool isReady = false;
    bool enableTestAnalytics = false;

    void OnSdkInitializationConfirmed(bool hasConsent);

    void InitializeSuperEarly(bool hasConsent, ReadyCallback onModuleReadyToUse) override;
    std::string LogColorCode() const override { return "29487d"; }
    bool IsReady() const override { return isReady; }
    void IsReady(bool ready) override { isReady = ready; }
    void ForceDisableLogs() override { enableModuleLogs = false; }

    void start() override;
    void visitFields(platform::FieldVisitor& v) override;

private:
    platform::Routine TestEvents();
};

} // namespace KestroSDK
