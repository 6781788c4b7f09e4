/*
 * Turns a value's text into a bool, a 32-bit integer or a float. Each parser trims the text first;
 * the two numeric ones then drop a leading plus and leave the conversion to from_chars, which
 * neither throws nor depends on the locale. The out argument is written only on success, so a
 * caller's default survives a failed read.
 */
#include "framework/abtest/ab_parse.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace KestroSDK {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    auto last = text.find_last_not_of(kSpace);
    // For " 42\n" first is 1 and last is 2, giving two characters, "42". The result points into
    // the caller's text and must not outlive it.
    return text.substr(first, last - first + 1);
}

// The text without a leading '+', which from_chars does not take; false for a bare sign.
bool dropPlus(std::string_view& text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this check "+-5" would reach from_chars as "-5" and be accepted.
        if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    }
    return !text.empty();
}

// Only a is folded, so b must already be in lower case: a capital in b would never match.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

} // namespace

bool parseABBool(std::string_view text, bool& out) {
    text = trimmed(text);
    if (equalsIgnoringCase(text, "true")) {
        out = true;
        return true;
    }
    if (equalsIgnoringCase(text, "false")) {
        out = false;
        return true;
    }
    return false;
}

bool parseABInt(std::string_view text, std::int32_t& out) {
    text = trimmed(text);
    if (!dropPlus(text)) return false;
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use: "12abc" yields 12 with end at the
    // 'a', and the end test makes that a failure. 2147483648 fails through ec instead.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

bool parseABFloat(std::string_view text, float& out) {
    text = trimmed(text);
    if (!dropPlus(text)) return false;
    // Digits, one point, an exponent: no "inf", "nan" or hexadecimal forms.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

} // namespace KestroSDK
