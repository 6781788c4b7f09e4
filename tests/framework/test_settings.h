#pragma once
// Settings the framework tests run with.
#include <string>

namespace kestro_fixtures {

// Clears the global settings and puts in the ad mediation values the tests use.
void useTestSettings(float initDelaySeconds = 0.2f, const char* consentDialogState = "DoesNotApply");

} // namespace kestro_fixtures
