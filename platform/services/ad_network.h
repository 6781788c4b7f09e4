#pragma once
// The ad network behind the ad mediation service, as a developer tests
// against it: interstitial and rewarded ads are loaded, asked whether they are
// ready and shown; banners are created, coloured, shown and hidden; the
// mediation debugger opens. Events go to the listeners of their format and
// kind, on the main thread inside a frame (with the frame's input), never
// from inside the call that caused them. What the network does (fill, load
// latency, display failures, how a rewarded ad ends) comes from the settings
// read in ad_network_settings.h.
//
// A shown full-screen ad stays up until it is closed: in the window the
// player closes it (closeFullScreenAd), headless it closes itself once it has
// played. While it is up the game waits beneath it: game time stands still.
// A rewarded ad pays only when closed after it played to its end. Events that
// fall due while the application is paused wait for it to resume.
//
// Every call and event goes to the service event log, naming units by their
// settings slot (adUnitName); identifiers are never logged.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/services/ad_event.h"

namespace platform {

// A full-screen ad on screen.
struct FullScreenAdView {
    AdFormat format = AdFormat::Interstitial;
    std::string unitName;
    float adSeconds = 0;    // how long it plays
    float secondsLeft = 0;  // until it has played to its end
    bool paysOnEnd = false; // a rewarded ad that pays when watched to its end
};

struct BannerView {
    std::string unitName;
    BannerPosition position = BannerPosition::BottomCenter;
    Color background{1, 1, 1, 1};
};

// One unit for the mediation debugger.
struct AdUnitView {
    AdFormat format = AdFormat::Interstitial;
    std::string unitName;
    std::string state; // "loading", "ready", "empty", "showing", "shown", "hidden"
};

class AdNetwork {
public:
    using Handler = std::function<void(const AdEvent&)>;

    // Subscribes to one event of one format, for every unit of it; returns an id.
    static int subscribe(AdFormat format, AdEventKind kind, Handler handler);
    static void unsubscribe(int id);

    static void loadInterstitial(std::string_view adUnitId);
    static bool isInterstitialReady(std::string_view adUnitId);
    static void showInterstitial(std::string_view adUnitId);
    static void loadRewardedAd(std::string_view adUnitId);
    static bool isRewardedAdReady(std::string_view adUnitId);
    static void showRewardedAd(std::string_view adUnitId);

    // A banner starts hidden. Hiding a hidden banner is harmless.
    static void createBanner(std::string_view adUnitId, BannerPosition position);
    static void setBannerBackgroundColor(std::string_view adUnitId, Color color);
    static void showBanner(std::string_view adUnitId);
    static void hideBanner(std::string_view adUnitId);

    static void showMediationDebugger();

    // What the window shows and what the player does to it.
    static std::optional<FullScreenAdView> fullScreenAd();
    static void closeFullScreenAd();
    static void clickFullScreenAd();
    static std::vector<BannerView> visibleBanners();
    static bool mediationDebuggerOpen();
    static void closeMediationDebugger();
    static std::vector<AdUnitView> units();
};

// A banner's strip in screen pixels (origin bottom left): 320 x 50 points of
// a 360-point-wide phone, scaled to the screen's width.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};
ScreenRect bannerRect(BannerPosition position, int screenWidth, int screenHeight);

} // namespace platform
