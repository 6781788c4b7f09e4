/*
 * Empties the global settings and then writes three ad mediation values; the reset has to come
 * first, or it would wipe the values just set for the test.
 */
#include "test_settings.h"

#include "platform/core/settings.h"
#include "tests/support/placeholder_key.h"

namespace kestro_fixtures {

void useTestSettings(float initDelaySeconds, const char* consentDialogState) {
    using platform::SettingValue;
    auto& s = platform::Settings::global();
    s.reset();
    s.set("services.adMediation.initDelaySeconds", SettingValue::ofNumber(initDelaySeconds));
    s.set("services.adMediation.consentDialogState", SettingValue::ofString(consentDialogState));
    s.set("services.adMediation.sdkKey", SettingValue::ofString(test_support::placeholderSdkKey(7)));
}

} // namespace kestro_fixtures
