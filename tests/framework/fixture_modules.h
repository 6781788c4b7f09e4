#pragma once
// Service modules for the orchestrator tests.
#include <string>
#include <vector>

#include "framework/kestro_initiatable.h"
#include "platform/core/component.h"

namespace kestro_fixtures {

// What the modules did, in order ("init A", "force A", ...), shared by all of them.
std::vector<std::string>& journal();

class FixtureModule : public platform::Behaviour, public KestroSDK::IKestroInitiatable {
public:
    enum class Mode { ReportAtOnce, ReportLater, Throw, Never, ReportTwice };

    FixtureModule() = default;
    FixtureModule(std::string moduleName, Mode reportMode, float delay = 0)
        : name(std::move(moduleName)), mode(reportMode), reportDelay(delay) {}

    void InitializeSuperEarly(bool hasConsent, ReadyCallback onModuleReadyToUse) override;
    std::string LogColorCode() const override { return "123abc"; }
    bool IsReady() const override { return ready; }
    void IsReady(bool r) override { ready = r; }
    void ForceDisableLogs() override;

    std::string name;
    Mode mode = Mode::ReportAtOnce;
    float reportDelay = 0;
    bool ready = false;
    bool logsEnabled = true;
    bool receivedConsent = false;
    double initializedAt = -1; // game time of InitializeSuperEarly
};

} // namespace kestro_fixtures
