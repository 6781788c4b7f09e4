#pragma once
// One banner unit at the bottom centre of the screen. A timed routine on the
// update centralizer's object keeps what the ad network shows in step with
// what the game asked for (enabledSetByDeveloper): a change is carried out
// within a frame while the banner is shown and within a second otherwise,
// and while the banner should be off it is hidden again every second.
#include <string>

#include "framework/centralizer.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace KestroSDK {

class BannerAd {
public:
    // Creates the banner, sets its background and starts the control routine
    // (whose first step, hiding the banner, runs at once).
    BannerAd(std::string unitId, platform::Color backgroundColor, bool logLines);
    ~BannerAd();
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    void SetActive(bool enable) { enabledSetByDeveloper = enable; }
    bool bannerShouldBeEnabled() const { return enabledSetByDeveloper; }

    bool log = false;
    platform::Color bgColor;
    bool enabledSetByDeveloper = false;
    bool sdkThinksEnabled = false;
    std::string adUnitId;

private:
    void InitializeBannerAds();
    platform::Routine ControlBannerRoutine();

    platform::Ref<Centralizer> host_;
    platform::RoutineHandle routine_;
};

} // namespace KestroSDK
