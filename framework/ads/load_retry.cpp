/*
 * Turns a failure count into a wait that doubles up to a cap.
 */
#include "framework/ads/load_retry.h"

#include <algorithm>

namespace KestroSDK {

float retryDelaySeconds(std::int32_t retryAttempt) {
    return float(1 << std::clamp(retryAttempt, 0, 6));
}

} // namespace KestroSDK
