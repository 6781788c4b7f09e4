/*
 * Keeps a single interstitial unit going from its ad events. The constructor registers the
 * handlers and only then requests the first load, so the result of that load finds them in place.
 * A load failure queues a delayed retry, while hiding and a display failure load again at once.
 */
#include "framework/ads/interstitial_ad.h"

#include "framework/ads/load_retry.h"
#include "framework/centralizer.h"
#include "platform/services/ad_network.h"

namespace KestroSDK {

using platform::AdEvent;
using platform::AdEventKind;
using platform::AdFormat;
using platform::AdNetwork;

// subscriptions_ reads the member adUnitId, because unitId has already been moved from; adUnitId
// must therefore stay declared before subscriptions_.
InterstitialAd::InterstitialAd(std::string unitId) : adUnitId(std::move(unitId)), subscriptions_(adUnitId) {
    InitializeInterstitialAds();
}

void InterstitialAd::InitializeInterstitialAds() {
    auto on = [this](AdEventKind kind, void (InterstitialAd::*handler)()) {
        subscriptions_.add(AdFormat::Interstitial, kind,
                           [this, handler](const AdEvent&) { (this->*handler)(); });
    };
    auto ignore = [this](AdEventKind kind) {
        subscriptions_.add(AdFormat::Interstitial, kind, [](const AdEvent&) {});
    };
    on(AdEventKind::Loaded, &InterstitialAd::OnInterstitialLoadedEvent);
    on(AdEventKind::LoadFailed, &InterstitialAd::OnInterstitialLoadFailedEvent);
    ignore(AdEventKind::Displayed);
    ignore(AdEventKind::Clicked);
    on(AdEventKind::Hidden, &InterstitialAd::OnInterstitialHiddenEvent);
    on(AdEventKind::DisplayFailed, &InterstitialAd::OnInterstitialDisplayFailedEvent);
    LoadInterstitial();
}

void InterstitialAd::LoadInterstitial() {
    AdNetwork::loadInterstitial(adUnitId);
}

void InterstitialAd::ShowAd() {
    if (AdNetwork::isInterstitialReady(adUnitId)) AdNetwork::showInterstitial(adUnitId);
}

void InterstitialAd::OnInterstitialLoadedEvent() {
    // The next failure counts as attempt 1 again and waits 2 seconds.
    retryAttempt = 0;
}

void InterstitialAd::OnInterstitialLoadFailedEvent() {
    retryAttempt++;
    std::weak_ptr<char> alive = alive_;
    Centralizer::Add_DelayedAct(
        [this, alive] {
            // The queued action may outlive the unit, so the weak copy of alive_ is tested before
            // this is touched.
            if (!alive.expired()) LoadInterstitial();
        },
        retryDelaySeconds(retryAttempt), false);
}

void InterstitialAd::OnInterstitialHiddenEvent() {
    LoadInterstitial();
}

void InterstitialAd::OnInterstitialDisplayFailedEvent() {
    LoadInterstitial();
}

} // namespace KestroSDK
