#pragma once
// Keeps one rewarded-video unit loaded, shows it on request and tells the
// requester whether the reward was earned. One show at a time: a request
// while one is pending, or while nothing is loaded, answers false at once.
// The first of reward received, hidden and display failed to arrive decides
// a pending show. Failed loads are retried with the capped back-off of
// load_retry.h; every show is followed by a new load.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/ads/ad_subscriptions.h"

namespace KestroSDK {

class RewardedAd {
public:
    // Subscribes the eight rewarded handlers and starts loading.
    RewardedAd(std::string unitId, bool logLines);
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    // onComplete(true) when the reward was earned; called once per request.
    void ShowAd(std::function<void(bool)> onComplete);

    bool log = false;
    std::string adUnitId;
    std::function<void(bool)> requestedActionOnComplete;
    bool requestPending = false;
    std::int32_t retryAttempt = 0;

private:
    void InitializeRewardedAds();
    void LoadRewardedAd();
    void OnRewardedAdLoadedEvent();
    void OnRewardedAdLoadFailedEvent();
    void OnRewardedAdReceivedRewardEvent();
    void OnRewardedAdHiddenEvent();
    void OnRewardedAdFailedToDisplayEvent();
    void CompleteRequest(bool result);
    void Say(const char* line) const;

    AdSubscriptions subscriptions_;
    // Retries scheduled on the centralizer run only while the unit lives.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace KestroSDK
