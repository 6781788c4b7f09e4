#pragma once
// How much a framework module writes. A line that needs level R is written
// when the module's active level is at least R.
#include <cstdint>

#include "platform/core/fields.h"

namespace KestroSDK {

enum class LogLevel : std::int32_t { None = 0, Critical = 1, Important = 2, All = 3 };

inline bool shouldLog(LogLevel active, LogLevel required) {
    return active >= required;
}

} // namespace KestroSDK

PLATFORM_ENUM_NAMES(KestroSDK::LogLevel, "None", "Critical", "Important", "All")
