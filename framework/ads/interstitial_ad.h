#pragma once
// Keeps one interstitial unit loaded and shows it on request. A failed load
// is retried with the capped back-off of load_retry.h; every show (finished
// or failed) is followed by a new load.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/ads/ad_subscriptions.h"

namespace KestroSDK {

class InterstitialAd {
public:
    // Subscribes the six interstitial handlers and starts loading.
    explicit InterstitialAd(std::string unitId);
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    // Shows the interstitial if one is loaded; otherwise does nothing.
    void ShowAd();

    std::string adUnitId;
    std::int32_t retryAttempt = 0;

private:
    void InitializeInterstitialAds();
    void LoadInterstitial();
    void OnInterstitialLoadedEvent();
    void OnInterstitialLoadFailedEvent();
    void OnInterstitialHiddenEvent();
    void OnInterstitialDisplayFailedEvent();

    AdSubscriptions subscriptions_;
    // Retries scheduled on the centralizer run only while the unit lives.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace KestroSDK
