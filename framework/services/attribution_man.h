#pragma once
// The install-attribution module: configures and starts the attribution
// service with the running platform's app token and reports ready at once.
// Under the production application identifier it runs in test mode: the
// built-in test app token, and one test event per start. Pauses and resumes
// of the application reach the service once the module is ready.
//
// The production identifier, the test app tokens (12 lower-case letters and
// digits) and the test event tokens (6) are settings:
// services.attribution.productionApplicationId, .testAppToken.{android,ios},
// .testEventToken.{android,ios}.
#include <string>

#include "framework/id_keeper.h"
#include "framework/kestro_initiatable.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"

namespace KestroSDK {

// AttributionMan's process values, a slot of the process context.
class AttributionMan;
struct AttributionManValues {
    platform::Ref<AttributionMan> Instance{};
};

class AttributionMan : public platform::Behaviour, public IKestroInitiatable {
public:
    IDKeeper appToken; // the per-platform app tokens, set in the scene
    bool enableModuleLogs = true;
    bool isReady = false;

    static inline platform::ProcessValue<&AttributionManValues::Instance> Instance;

    // The built-in test app tokens, read from the settings on first use.
    const IDKeeper& appTokenTest();
    // The running application's identifier is the production one.
    static bool isTestMode();
    // The running platform's test token in test mode, its appToken otherwise.
    std::string activeAppToken();

    void InitializeSuperEarly(bool hasConsent, ReadyCallback onModuleReadyToUse) override;
    std::string LogColorCode() const override { return "4B5F81"; }
    bool IsReady() const override { return isReady; }
    void IsReady(bool ready) override { isReady = ready; }
    void ForceDisableLogs() override { enableModuleLogs = false; }

    void awake() override;
    void onDestroy() override;
    void visitFields(platform::FieldVisitor& v) override;

private:
    void OnPause(bool paused);

    bool testTokensRead_ = false;
    IDKeeper appTokenTest_;
    int pauseListener_ = 0;
};

} // namespace KestroSDK
