/*
 * Subscribes handlers to ad events and keeps the returned ids so the destructor can cancel them.
 * Subscriptions are made by format and kind, so add wraps the handler in a comparison of unit
 * identifiers. The wrapper captures this, which is why the object cannot be copied and must
 * unsubscribe before it goes.
 */
#include "framework/ads/ad_subscriptions.h"

#include "platform/core/console.h"
#include "platform/services/ad_network.h"

namespace KestroSDK {

AdSubscriptions::~AdSubscriptions() {
    for (int id : ids_) platform::AdNetwork::unsubscribe(id);
}

void AdSubscriptions::add(platform::AdFormat format, platform::AdEventKind kind,
                          std::function<void(const platform::AdEvent&)> handler) {
    ids_.push_back(platform::AdNetwork::subscribe(
        format, kind, [this, handler = std::move(handler)](const platform::AdEvent& e) {
            if (e.adUnitId == adUnitId_) {
                handler(e);
                return;
            }
            // The flag belongs to the object, so its subscriptions share a single warning whatever
            // the format or kind.
            if (strayReported_) return;
            strayReported_ = true;
            platform::Console::warning(std::string("ads: ignored an ad event (") +
                                       platform::adFormatName(e.format) + " " +
                                       platform::adEventName(e.kind) + ") for a unit without a controller");
        }));
}

} // namespace KestroSDK
