/*
 * Drives one banner by comparing two flags. SetActive writes enabledSetByDeveloper, and the
 * control routine calls the ad network when that differs from sdkThinksEnabled, the state it last
 * requested. The constructor creates the banner before starting the routine, whose first step
 * already addresses it by adUnitId. The destructor stops the routine because it uses this object
 * again after each wait.
 */
#include "framework/ads/banner_ad.h"

#include "platform/core/console.h"
#include "platform/core/world.h"
#include "platform/services/ad_network.h"

namespace KestroSDK {

using platform::AdNetwork;

BannerAd::BannerAd(std::string unitId, platform::Color backgroundColor, bool logLines)
    : log(logLines), bgColor(backgroundColor), adUnitId(std::move(unitId)) {
    InitializeBannerAds();
    Centralizer& host = Centralizer::Instance();
    host_ = &host;
    routine_ = host.startRoutine(ControlBannerRoutine());
}

BannerAd::~BannerAd() {
    // After the World has gone (the application's end) there is nothing to stop.
    if (!platform::World::currentOrNull()) return;
    // host_ is a Ref because the Centralizer may be gone before the banner is.
    if (Centralizer* host = host_.get()) host->stopRoutine(routine_);
}

void BannerAd::InitializeBannerAds() {
    AdNetwork::createBanner(adUnitId, platform::BannerPosition::BottomCenter);
    AdNetwork::setBannerBackgroundColor(adUnitId, bgColor);
}

platform::Routine BannerAd::ControlBannerRoutine() {
    auto say = [this](const char* line) {
        if (log) platform::Console::info(line);
    };
    constexpr float kWait = 1; // seconds of game time
    for (;;) {
        // Both flags start false, so the first pass hides the banner and waits. A SetActive(true)
        // 0.3 s later is noticed when that second ends, and showBanner is called then.
        if (sdkThinksEnabled == bannerShouldBeEnabled()) {
            if (sdkThinksEnabled) {
                // While the banner is shown the flags are compared once a frame, with no call to
                // the network until they differ.
                co_await platform::nextFrame();
                continue;
            }
            say("<color='magenta'>Banner disable enforced</color>");
            AdNetwork::hideBanner(adUnitId);
            co_await platform::waitSeconds(kWait);
            continue;
        }
        sdkThinksEnabled = bannerShouldBeEnabled();
        if (sdkThinksEnabled) {
            say("<color='magenta'>Banner enabled</color>");
            AdNetwork::showBanner(adUnitId);
        } else {
            say("<color='magenta'>Banner disabled</color>");
            AdNetwork::hideBanner(adUnitId);
        }
        // After a change nothing is compared for a second, so switching off and on again within it
        // causes no network call.
        co_await platform::waitSeconds(kWait);
    }
}

} // namespace KestroSDK
