#include "platform/services/ad_event.h"

namespace platform {

const char* adFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::Banner:
        return "banner";
    }
    return "interstitial";
}

const char* adEventName(AdEventKind kind) {
    switch (kind) {
    case AdEventKind::Loaded:
        return "Loaded";
    case AdEventKind::LoadFailed:
        return "LoadFailed";
    case AdEventKind::Displayed:
        return "Displayed";
    case AdEventKind::Clicked:
        return "Clicked";
    case AdEventKind::RevenuePaid:
        return "RevenuePaid";
    case AdEventKind::Hidden:
        return "Hidden";
    case AdEventKind::DisplayFailed:
        return "DisplayFailed";
    case AdEventKind::RewardReceived:
        return "RewardReceived";
    }
    return "Loaded";
}

} // namespace platform
