/*
 * Turns floats, flags and secrets into display text, and floats into whole numbers. The texts with
 * fixed decimals round in double first and then print, so halves do not depend on printf's own
 * rounding. The default float text instead takes the shortest round-trip digits and places the
 * decimal point itself.
 */
#include "platform/core/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

std::string formatF0(float value) {
    double r = std::round(double(value)); // halves away from zero
    // Negative zero equals 0, so -0.4, which rounds to -0, becomes plain 0 here.
    if (r == 0) r = 0;                    // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

std::string formatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // The shortest digits that read back to the same float, and their exponent.
    char buf[64];
    // Scientific form gives digits and exponent separately: 1280.0001 comes out as 1.2800001e+03,
    // so digits "12800001" and exponent 3.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    (void)ec;
    std::string sci(buf, end);
    bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    auto e = sci.find('e');
    int exponent = std::stoi(sci.substr(e + 1));
    std::string digits = sci.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    std::string out = negative ? "-" : "";
    // Zero keeps its sign here, so negative zero gives "-0", unlike in formatF0.
    if (value == 0) return out + "0";
    if (exponent < -4 || exponent >= 15) {
        // Scientific: "1.5E+20", "1E-07".
        out += digits.substr(0, 1);
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        char exp[16];
        std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+',
                      exponent < 0 ? -exponent : exponent);
        return out + exp;
    }
    // For 0.05 the digit is "5" and the exponent -2, so one zero goes between the point and the
    // digit.
    if (exponent < 0) return out + "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    std::size_t whole = std::size_t(exponent) + 1;
    // Too few digits are padded: 1200 has digits "12" and four whole places, giving "1200".
    // Otherwise the point splits them, as in "1280" and "0001".
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string formatOneDecimal(float value) {
    // 0.25 scales to 2.5, rounds to 3 and gives 0.3.
    double scaled = std::round(double(value) * 10.0) / 10.0;
    if (scaled == 0) scaled = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", scaled);
    std::string s(buf);
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string formatBool(bool value) {
    return value ? "True" : "False";
}

float roundNearest(float value) {
    // Follows the current floating-point rounding mode; under the default one 2.5 gives 2 and 3.5
    // gives 4.
    return std::nearbyint(value);
}
int roundToIntNearest(float value) {
    return int(std::nearbyint(value));
}
std::string maskSecret(std::string_view secret) {
    if (secret.empty()) return {};
    if (secret.size() <= 4) return "\u2026";
    // Whole UTF-8 characters: the cut never falls inside one.
    std::size_t cut = 0;
    for (int chars = 0; chars < 4 && cut < secret.size(); ++chars) {
        // Takes a character's first byte; the loop below then takes its continuation bytes, whose
        // top two bits are 10.
        ++cut;
        while (cut < secret.size() && (static_cast<unsigned char>(secret[cut]) & 0xC0) == 0x80) ++cut;
    }
    return std::string(secret.substr(0, cut)) + "\u2026";
}

int truncateToInt(float value) {
    // Out of range or NaN would be undefined behaviour: saturate instead.
    if (std::isnan(value)) return 0;
    // A float cannot hold 2147483647, so the test uses 2 to the power 31; the next float below it,
    // 2147483520, still fits.
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return int(value);
}

} // namespace platform
