#include "test_settings.h"

#include <random>

#include "platform/core/settings.h"

namespace kestro_fixtures {

std::string placeholderSdkKey(unsigned seed) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, int(sizeof(alphabet)) - 2);
    std::string key;
    for (int i = 0; i < 86; ++i) key.push_back(alphabet[pick(rng)]);
    return key;
}

void useTestSettings(float initDelaySeconds, const char* consentDialogState) {
    using platform::SettingValue;
    auto& s = platform::Settings::global();
    s.reset();
    s.set("services.adMediation.initDelaySeconds", SettingValue::ofNumber(initDelaySeconds));
    s.set("services.adMediation.consentDialogState", SettingValue::ofString(consentDialogState));
    s.set("services.adMediation.sdkKey", SettingValue::ofString(placeholderSdkKey(7)));
}

} // namespace kestro_fixtures
