#pragma once
// The ad network's formats and the events it raises for their units. One
// record carries every event; the fields an event does not use stay empty.
#include <string>

#include "platform/core/enum_names.h"

namespace platform {

enum class AdFormat { Interstitial, Rewarded, Banner };

enum class AdEventKind {
    Loaded,
    LoadFailed,
    Displayed,
    Clicked,
    RevenuePaid,
    Hidden,
    DisplayFailed,
    RewardReceived
};

enum class BannerPosition { TopCenter, BottomCenter };

struct AdEvent {
    AdEventKind kind = AdEventKind::Loaded;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    // LoadFailed and DisplayFailed.
    int errorCode = 0;
    std::string errorMessage;
    // RewardReceived.
    std::string rewardLabel;
    int rewardAmount = 0;
    // RevenuePaid, in dollars.
    double revenue = 0;
};

// "interstitial", "rewarded", "banner".
const char* adFormatName(AdFormat format);
// "Loaded", "LoadFailed", ... as in the enumeration.
const char* adEventName(AdEventKind kind);

} // namespace platform

PLATFORM_ENUM_NAMES(platform::AdFormat, "interstitial", "rewarded", "banner")
PLATFORM_ENUM_NAMES(platform::AdEventKind, "Loaded", "LoadFailed", "Displayed", "Clicked", "RevenuePaid",
                    "Hidden", "DisplayFailed", "RewardReceived")
