#pragma once
// The consent module as the game's assets make it: the "Consent" template
// (GDPRMan, which builds its "GDPRFlow" screen) in a World whose store is a
// file in a fresh data directory, so a test can restart the run.
#include <memory>
#include <string>
#include <vector>

#include "framework/consent/gdpr_flow_controller.h"
#include "framework/consent/gdpr_man.h"
#include "platform/core/world.h"

namespace consent_fixtures {

// One row of the service event log.
struct ServiceCall {
    std::string service, name, detail;
    bool operator==(const ServiceCall&) const = default;
};

class ConsentRun {
public:
    // Opens <dir>/store.db and starts a run.
    explicit ConsentRun(const std::string& dir);
    ~ConsentRun();

    // Ends the run and starts the next one on the same store, as a new process would.
    void restart();
    void frames(int n);

    // The calls the service stand-ins logged so far, in order.
    std::vector<ServiceCall> serviceCalls() const;
    // Which of the four page panels are visible, in page order.
    std::vector<bool> visiblePanels() const;

    KestroSDK::GDPRMan* man() const { return KestroSDK::GDPRMan::Instance.get(); }
    KestroSDK::GDPRFlowController& flow() const { return *KestroSDK::GDPRMan::gdprCanvas.get(); }
    platform::World& world() const { return *world_; }

private:
    void start();

    std::string dir_;
    std::unique_ptr<platform::World> world_;
};

} // namespace consent_fixtures
