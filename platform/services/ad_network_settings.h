#pragma once
// What the ad network stand-in does, from the settings under
// "services.adMediation" (docs/ads.md lists them):
//   adUnits.<format>.androidID / iosID    the configured unit identifiers
//   <interstitial|rewarded>.fillRate      share of loads that fill, 0..1, seeded [1]
//   <interstitial|rewarded>.fillSequence  outcomes of the first loads, true fills [[]]
//   <interstitial|rewarded>.loadSeconds   real seconds a load takes [0.5]
//   <interstitial|rewarded>.adSeconds     real seconds an ad plays [5, rewarded 10]
//   <interstitial|rewarded>.displayFailRate  share of shows that fail, 0..1 [0]
//   rewarded.paysReward                   a watched rewarded ad pays [true]
//   rewarded.rewardOrder                  "rewardThenHidden" or "hiddenThenReward"
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ad_event.h"

namespace platform {

struct FullScreenAdSettings {
    float fillRate = 1;
    std::vector<bool> fillSequence;
    float loadSeconds = 0.5f;
    float adSeconds = 5;
    float displayFailRate = 0;
    bool paysReward = true;
    bool rewardBeforeHidden = true;
};

// Reads the settings of the interstitial or rewarded format. A bad value is
// passed to `report` as one line naming the setting, and its default is used.
FullScreenAdSettings readFullScreenAdSettings(AdFormat format,
                                              const std::function<void(const std::string&)>& report);

// "services.adMediation.adUnits.<format>": a table with androidID and iosID.
std::string adUnitSettingPath(AdFormat format);

// The format name of the configured unit slot holding this identifier
// ("interstitial", "rewarded", "banner"), or "unlisted unit". The event log
// names units this way; identifiers are never written.
std::string adUnitName(std::string_view adUnitId);

} // namespace platform
