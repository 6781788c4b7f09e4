#pragma once
// The cloud platform SDK's module. The SDK starts with the application, so
// the module only reports ready, at once.
#include "framework/kestro_initiatable.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace KestroSDK {

class CloudSdkMan : public platform::Behaviour, public IKestroInitiatable {
public:
    bool enableModuleLogs = true;
    bool isReady = false; // never set

    void InitializeSuperEarly(bool hasConsent, ReadyCallback onModuleReadyToUse) override;
    std::string LogColorCode() const override { return "f5820d"; }
    bool IsReady() const override { return isReady; }
    void IsReady(bool ready) override { isReady = ready; }
    void ForceDisableLogs() override { enableModuleLogs = false; }

    void visitFields(platform::FieldVisitor& v) override;
};

} // namespace KestroSDK
