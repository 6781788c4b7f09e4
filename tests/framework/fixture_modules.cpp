/*
 * Stands in for real service modules: each call is written to one shared journal, then readiness
 * is reported at once, twice, later, never or replaced by an exception, as the mode says.
 */
#include "fixture_modules.h"

#include <stdexcept>

#include "platform/core/world.h"

namespace kestro_fixtures {

std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

void FixtureModule::InitializeSuperEarly(bool hasConsent, ReadyCallback onModuleReadyToUse) {
    journal().push_back("init " + name);
    receivedConsent = hasConsent;
    initializedAt = world().clock().time();
    switch (mode) {
    case Mode::ReportAtOnce:
        onModuleReadyToUse(this);
        break;
    case Mode::ReportTwice:
        onModuleReadyToUse(this);
        onModuleReadyToUse(this);
        break;
    case Mode::ReportLater:
        // The callback is captured by value because it has to outlive this call until the delay is
        // over.
        invoke([this, onModuleReadyToUse] { onModuleReadyToUse(this); }, reportDelay);
        break;
    case Mode::Throw:
        throw std::runtime_error("fixture module " + name + " broke");
    case Mode::Never:
        break;
    }
}

void FixtureModule::ForceDisableLogs() {
    journal().push_back("force " + name);
    logsEnabled = false;
}

} // namespace kestro_fixtures
