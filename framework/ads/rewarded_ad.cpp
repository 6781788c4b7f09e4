/*
 * Cycles a rewarded unit through load, show and reload, with at most one request open in between.
 * ShowAd parks the callback and raises requestPending; the ad events then end the request through
 * CompleteRequest, which lowers the flag, so later events of the same show leave the requester
 * alone.
 */
#include "framework/ads/rewarded_ad.h"

#include <string>

#include "framework/ads/load_retry.h"
#include "framework/centralizer.h"
#include "platform/core/console.h"
#include "platform/services/ad_network.h"

namespace KestroSDK {

using platform::AdEvent;
using platform::AdEventKind;
using platform::AdFormat;
using platform::AdNetwork;

// log is initialised before the body runs, which matters because the first load already writes
// through Say.
RewardedAd::RewardedAd(std::string unitId, bool logLines)
    : log(logLines), adUnitId(std::move(unitId)), subscriptions_(adUnitId) {
    InitializeRewardedAds();
}

void RewardedAd::InitializeRewardedAds() {
    auto on = [this](AdEventKind kind, void (RewardedAd::*handler)()) {
        subscriptions_.add(AdFormat::Rewarded, kind, [this, handler](const AdEvent&) { (this->*handler)(); });
    };
    auto ignore = [this](AdEventKind kind) {
        subscriptions_.add(AdFormat::Rewarded, kind, [](const AdEvent&) {});
    };
    on(AdEventKind::Loaded, &RewardedAd::OnRewardedAdLoadedEvent);
    on(AdEventKind::LoadFailed, &RewardedAd::OnRewardedAdLoadFailedEvent);
    ignore(AdEventKind::Displayed);
    ignore(AdEventKind::Clicked);
    ignore(AdEventKind::RevenuePaid);
    on(AdEventKind::Hidden, &RewardedAd::OnRewardedAdHiddenEvent);
    on(AdEventKind::DisplayFailed, &RewardedAd::OnRewardedAdFailedToDisplayEvent);
    on(AdEventKind::RewardReceived, &RewardedAd::OnRewardedAdReceivedRewardEvent);
    LoadRewardedAd();
}

void RewardedAd::Say(const char* line) const {
    if (log) platform::Console::info(line);
}

void RewardedAd::LoadRewardedAd() {
    Say("AD load requested");
    AdNetwork::loadRewardedAd(adUnitId);
}

void RewardedAd::ShowAd(std::function<void(bool)> onComplete) {
    const char* message;
    if (requestPending) {
        message = "<color=#ff00ff>Previous request pending...</color>";
    } else if (AdNetwork::isRewardedAdReady(adUnitId)) {
        // Callback and flag are set before the show call, so an event raised during that call
        // already finds the request.
        requestedActionOnComplete = std::move(onComplete);
        requestPending = true;
        AdNetwork::showRewardedAd(adUnitId);
        return;
    } else {
        message = "<color=#ff00ff>Ad not ready...</color>";
    }
    Say(message);
    // Only refused requests get here. onComplete is still intact, since it is moved from in the
    // accepted branch alone, and that branch returns.
    if (onComplete) onComplete(false);
}

void RewardedAd::OnRewardedAdLoadedEvent() {
    Say("AD loaded");
    retryAttempt = 0;
}

void RewardedAd::OnRewardedAdLoadFailedEvent() {
    retryAttempt++;
    if (log) platform::Console::info("Ad failed to display... attempt " + std::to_string(retryAttempt));
    std::weak_ptr<char> alive = alive_;
    Centralizer::Add_DelayedAct(
        [this, alive] {
            if (!alive.expired()) LoadRewardedAd();
        },
        retryDelaySeconds(retryAttempt), false);
}

void RewardedAd::OnRewardedAdReceivedRewardEvent() {
    Say("<color=#ff55ff>Ad successful...</color>");
    // Clearing the request here means a Hidden event that follows only reloads; it can't answer
    // false after this true.
    if (requestPending) CompleteRequest(true);
}

void RewardedAd::OnRewardedAdHiddenEvent() {
    // The reload is requested before the requester is called, so a callback that throws can't
    // prevent it.
    LoadRewardedAd();
    Say("<color=#ff00ff>Ad closed by user...</color>");
    if (requestPending) CompleteRequest(false);
}

void RewardedAd::OnRewardedAdFailedToDisplayEvent() {
    LoadRewardedAd();
    Say("<color=#ff00ff>Ad failed to display...</color>");
    if (requestPending) CompleteRequest(false);
}

void RewardedAd::CompleteRequest(bool result) {
    // The request is over before its requester hears of it, so a requester
    // that fails, or asks for the next show from its callback, finds the unit idle.
    auto requester = std::move(requestedActionOnComplete);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    requestedActionOnComplete = nullptr;
    requestPending = false;
    if (requester) requester(result);
}

} // namespace KestroSDK
