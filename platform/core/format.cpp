#include "platform/core/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

std::string formatF0(float value) {
    double r = std::round(double(value)); // halves away from zero
    if (r == 0) r = 0;                    // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

std::string formatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    std::string s(buf, end);
    // Exponents read "E+07" / "E-05".
    auto e = s.find('e');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        std::string exp = s.substr(e + 1);
        char sign = '+';
        if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) {
            sign = exp[0];
            exp.erase(0, 1);
        }
        if (exp.size() < 2) exp = "0" + exp;
        s = mant + "E" + sign + exp;
    }
    return s;
}

std::string formatOneDecimal(float value) {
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
    return std::nearbyint(value);
}
int roundToIntNearest(float value) {
    return int(std::nearbyint(value));
}
int truncateToInt(float value) {
    return int(value);
}

} // namespace platform
