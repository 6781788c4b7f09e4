/*
 * Helpers the services share: reading a delay from the global settings, describing a token without
 * revealing it, and checking a token's characters.
 */
#include "platform/services/service_settings.h"

#include <algorithm>

#include "platform/core/console.h"
#include "platform/core/format.h"
#include "platform/core/settings.h"

namespace platform {

float serviceDelaySeconds(const char* setting, float fallback) {
    const SettingValue* v = Settings::global().find(setting);
    if (!v) return fallback;
    // The range test is written as a negated "inside", so NaN, which fails both comparisons, is
    // refused too. Exactly 0 and exactly 30 are accepted.
    if (v->kind != SettingValue::Kind::Number || !(v->number >= 0 && v->number <= kMaxDelaySeconds)) {
        // The 30 in this text is typed by hand and must follow kMaxDelaySeconds.
        Console::error(settingLabel(setting) + " must be a number of seconds from 0 to 30; using " +
                       formatFloat(fallback));
        return fallback;
    }
    return float(v->number);
}

std::string tokenShape(std::string_view token, bool wellFormed) {
    return std::to_string(token.size()) + " characters, " + (wellFormed ? "well formed" : "malformed");
}

bool isLowerAlphanumeric(std::string_view text, std::size_t length) {
    // The length is compared first, so a wrong length fails without looking at the characters;
    // upper-case and accented letters fail as well.
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

} // namespace platform
