#pragma once
// Settings the service stand-ins share the reading of.
#include <string>
#include <string_view>

namespace platform {

// The longest delay a setting may ask of a service: beyond it the splash
// would seem never to end.
inline constexpr double kMaxDelaySeconds = 30;

// A delay in seconds (0 to kMaxDelaySeconds) from the settings, `fallback`
// when it is not set; another value gets an error line naming the file and
// the setting, and `fallback`.
float serviceDelaySeconds(const char* setting, float fallback);

// "N characters, well formed" or "..., malformed": what the event log records
// of a key or token, never the text itself.
std::string tokenShape(std::string_view token, bool wellFormed);

// `length` lower-case letters and digits.
bool isLowerAlphanumeric(std::string_view text, std::size_t length);

} // namespace platform
