#pragma once
// A point in time as a tick count: 100-nanosecond units since midnight at the
// start of 1 January of year 1.
#include <cstdint>

namespace KestroSDK {

struct DateTime {
    std::int64_t ticks = 0;

    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    // Ticks from 0001-01-01 to the Unix epoch 1970-01-01.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t tickCount) : ticks(tickCount) {}
    constexpr bool operator==(const DateTime&) const = default;
    constexpr auto operator<=>(const DateTime&) const = default;
};

} // namespace KestroSDK
