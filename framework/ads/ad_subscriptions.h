#pragma once
// One ad unit's subscriptions to the ad network's format events, taken back
// when the unit goes. Only events for the unit's own identifier reach its
// handlers; an event for another unit (one no controller exists for) is
// ignored, and the first such event is reported once.
#include <functional>
#include <string>
#include <vector>

#include "platform/services/ad_event.h"

namespace KestroSDK {

class AdSubscriptions {
public:
    explicit AdSubscriptions(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
    ~AdSubscriptions();
    AdSubscriptions(const AdSubscriptions&) = delete;
    AdSubscriptions& operator=(const AdSubscriptions&) = delete;

    void add(platform::AdFormat format, platform::AdEventKind kind,
             std::function<void(const platform::AdEvent&)> handler);

private:
    std::string adUnitId_;
    std::vector<int> ids_;
    bool strayReported_ = false;
};

} // namespace KestroSDK
