#pragma once
// Reading an A/B value's text as a typed value. Each accepts white space
// around the value and fails on anything else than the whole value.
#include <cstdint>
#include <string_view>

namespace KestroSDK {

// "true" or "false" in any letter case.
bool parseABBool(std::string_view text, bool& out);
// A 32-bit decimal integer with an optional sign.
bool parseABInt(std::string_view text, std::int32_t& out);
// A decimal number (optional sign, fraction and exponent) that fits a 32-bit float.
bool parseABFloat(std::string_view text, float& out);

} // namespace KestroSDK
