#pragma once
// The ads module. At initialisation it creates one unit controller for each
// ad format whose identifier (for the running platform) is configured, can
// open the mediation debugger 5 s later, builds its debug canvas under its
// own object and reports ready at once. The rest of the program reaches the
// ads through the static ShowRV, ShowInterstitial, ShowBanner and HideBanner.
//
// The unit identifiers are settings: at creation the module takes
// services.adMediation.adUnits.<interstitial|rewarded|banner> ({androidID,
// iosID}) over its scene values, and kestro.ads.enableTestUI, when set, over
// its enableTestUI.
#include <functional>
#include <memory>
#include <string>

#include "framework/ads/ads_helper_canvas_controller.h"
#include "framework/ads/banner_ad.h"
#include "framework/ads/interstitial_ad.h"
#include "framework/ads/rewarded_ad.h"
#include "framework/id_keeper.h"
#include "framework/kestro_initiatable.h"
#include "framework/log_level.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"

namespace KestroSDK {

// AdsMan's process values, a slot of the process context.
struct AdsManValues {
    std::unique_ptr<InterstitialAd> interstitial{};
    std::unique_ptr<RewardedAd> rewarded{};
    std::unique_ptr<BannerAd> banner{};
};

class AdsMan : public platform::Behaviour, public IKestroInitiatable {
public:
    static constexpr const char* kLogColorCode = "9a8ffd";

    AdsMan() { enableTestUI = true; }

    // Scene-set values.
    LogLevel ActiveLogLevel = LogLevel::None;
    bool showMediationDebugger = false;
    bool enableTestUI = true;
    bool enableBannerSafeZone = false;
    IDKeeper interstitialUnitID;
    IDKeeper rewardedAdUnitID;
    IDKeeper bannerAdUnitID;
    platform::TemplateRef adsHelperCanvasTemplate;

    // Run-time values.
    platform::Ref<AdsHelperCanvasController> helperCanvas;

    // The process-wide units; none while their identifier is empty.
    static inline platform::ProcessValue<&AdsManValues::interstitial> interstitial;
    static inline platform::ProcessValue<&AdsManValues::rewarded> rewarded;
    static inline platform::ProcessValue<&AdsManValues::banner> banner;

    void InitializeSuperEarly(bool hasConsent, ReadyCallback onModuleReadyToUse) override;
    std::string LogColorCode() const override { return kLogColorCode; }
    bool IsReady() const override { return isReady_; }
    void IsReady(bool ready) override { isReady_ = ready; }
    void ForceDisableLogs() override { ActiveLogLevel = LogLevel::None; }

    // onComplete(true) when the reward was earned; false at once when the
    // request cannot be served.
    static void ShowRV(std::function<void(bool)> onComplete);
    static void ShowInterstitial();
    static void ShowBanner();
    static void HideBanner();
    // The debug canvas's rewarded button: shows a rewarded video and logs its outcome.
    void TestRV();

    void awake() override;
    void visitFields(platform::FieldVisitor& v) override;

private:
    bool logs() const { return shouldLog(ActiveLogLevel, LogLevel::Important); }
    void CreateHelperCanvas();

    bool isReady_ = false;
};

} // namespace KestroSDK
