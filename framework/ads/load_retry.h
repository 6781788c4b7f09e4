#pragma once
// The back-off of the full-screen ad units: after the n-th failed load in a
// row the load is tried again 2^min(6, n) seconds of game time later
// (2, 4, 8, 16, 32, 64, then 64 s for good).
#include <cstdint>

namespace KestroSDK {

float retryDelaySeconds(std::int32_t retryAttempt);

} // namespace KestroSDK
