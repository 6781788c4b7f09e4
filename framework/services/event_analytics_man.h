#pragma once
// The game-analytics module: makes the service's settings object, and 0.1 s
// of game time later starts the service through EventAnalyticsCore; it
// reports ready once the service is initialised (on iOS, after the player's
// tracking answer). With enableTestAnalytics it sends the design event
// "testevent:timepassed:N" with N = 0, 2, 4, ... every 2 s once ready.
#include "framework/kestro_initiatable.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"

namespace KestroSDK {

class EventAnalyticsMan : public platform::Behaviour, public IKestroInitiatable {
public:
    bool enableModuleLogs = true;
    bool isReady = false;
    platform::TemplateRef templateReference; // the service's settings object
    bool enableTestAnalytics = false;

    void InitializeSuperEarly(bool hasConsent, ReadyCallback onModuleReadyToUse) override;
    std::string LogColorCode() const override { return "8CD14F"; }
    bool IsReady() const override { return isReady; }
    void IsReady(bool ready) override { isReady = ready; }
    void ForceDisableLogs() override { enableModuleLogs = false; }

    void start() override;
    void visitFields(platform::FieldVisitor& v) override;

private:
    platform::Routine TestEvents();
};

} // namespace KestroSDK
