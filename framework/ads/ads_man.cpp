/*
 * Sets up the interstitial, rewarded and banner units and gives the program static calls to use
 * them. awake replaces scene values with configured settings, and InitializeSuperEarly then builds
 * a unit for each non-empty identifier, followed by the debug canvas. The units are process values
 * instead of members, so the static calls need no AdsMan; they test the unit's pointer and write
 * an error line when it is null.
 */
#include "framework/ads/ads_man.h"

#include "framework/centralizer.h"
#include "framework/string_debug.h"
#include "platform/core/console.h"
#include "platform/core/format.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/services/ad_network.h"
#include "platform/services/ad_network_settings.h"

namespace KestroSDK {

using platform::Console;

namespace {

constexpr const char* kEnableTestUISetting = "kestro.ads.enableTestUI";
constexpr float kMediationDebuggerDelay = 5; // seconds of game time

// The identifiers of one format from settings, when they are configured there.
void takeUnitIdsFromSettings(platform::AdFormat format, IDKeeper& keeper) {
    const std::string path = platform::adUnitSettingPath(format);
    const platform::SettingValue* v = platform::Settings::global().find(path);
    // Without the setting the keeper keeps the identifiers it came with.
    if (!v) return;
    // Returns false only for an entry that is not a text. A missing key passes and leaves out as
    // it was.
    auto text = [&](const char* key, std::string& out) {
        auto it = v->table.find(key);
        if (it == v->table.end()) return true;
        if (it->second.kind != platform::SettingValue::Kind::String) return false;
        out = it->second.text;
        return true;
    };
    std::string android, ios;
    // The kind is tested first, so the table is searched only when the setting is one.
    if (v->kind != platform::SettingValue::Kind::Table || !text("androidID", android) ||
        !text("iosID", ios)) {
        Console::error(platform::settingLabel(path) +
                       " must be a table of the texts androidID and iosID; the scene's identifiers stay");
        return;
    }
    // Both identifiers are replaced together. A table with androidID alone therefore leaves the
    // iOS identifier empty; the scene's one is not kept.
    keeper = IDKeeper(android, ios);
}

} // namespace

void AdsMan::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("ActiveLogLevel", ActiveLogLevel);
    v("showMediationDebugger", showMediationDebugger);
    v("enableTestUI", enableTestUI);
    v("enableBannerSafeZone", enableBannerSafeZone);
    v("interstitialUnitID", interstitialUnitID);
    v("rewardedAdUnitID", rewardedAdUnitID);
    v("bannerAdUnitID", bannerAdUnitID);
    v("adsHelperCanvasTemplate", adsHelperCanvasTemplate);
}

// Has to run before InitializeSuperEarly, which reads the identifiers once to build the units; a
// later change to them would not reach a unit already built.
void AdsMan::awake() {
    takeUnitIdsFromSettings(platform::AdFormat::Interstitial, interstitialUnitID);
    takeUnitIdsFromSettings(platform::AdFormat::Rewarded, rewardedAdUnitID);
    takeUnitIdsFromSettings(platform::AdFormat::Banner, bannerAdUnitID);
    if (const platform::SettingValue* v = platform::Settings::global().find(kEnableTestUISetting)) {
        if (v->kind == platform::SettingValue::Kind::Bool)
            enableTestUI = v->boolean;
        else
            Console::error(platform::settingLabel(kEnableTestUISetting) +
                           " must be true or false; the scene's value stays");
    }
}

void AdsMan::InitializeSuperEarly(bool /*hasConsent*/, ReadyCallback onModuleReadyToUse) {
    if (logs()) StringDebug::Log("Ads module initializing", kLogColorCode);
    // id() is empty when no identifier is configured for the running platform. The pointer then
    // stays as it was, normally null, and the static calls take their error branch.
    if (!interstitialUnitID.id().empty())
        interstitial = std::make_unique<InterstitialAd>(interstitialUnitID.id());
    if (!rewardedAdUnitID.id().empty()) rewarded = std::make_unique<RewardedAd>(rewardedAdUnitID.id(), false);
    // Constructing the banner already starts its control routine on the Centralizer. It begins
    // hidden, on a white background and with its log lines off.
    if (!bannerAdUnitID.id().empty())
        banner = std::make_unique<BannerAd>(bannerAdUnitID.id(), platform::Color{1, 1, 1, 1}, false);
    // The delayed call captures nothing, so it does not depend on this module still existing five
    // seconds later.
    if (showMediationDebugger)
        Centralizer::Add_DelayedAct([] { platform::AdNetwork::showMediationDebugger(); },
                                    kMediationDebuggerDelay, false);
    CreateHelperCanvas();
    // The callback runs before the flag is set, so IsReady() still answers false inside it unless
    // the callback sets the flag itself.
    if (onModuleReadyToUse) onModuleReadyToUse(this);
    isReady_ = true;
}

// Builds the debug canvas under this object's transform. A failure costs only the canvas: the
// units were created earlier and stay usable.
void AdsMan::CreateHelperCanvas() {
    platform::Object* root =
        adsHelperCanvasTemplate.empty()
            ? nullptr
            : platform::Resources::instantiate(adsHelperCanvasTemplate.name, &transform());
    AdsHelperCanvasController* canvas = root ? root->getComponent<AdsHelperCanvasController>() : nullptr;
    // root is null both when no template is set and when instantiating failed, so the branches
    // below tell the two apart by the template's name.
    if (!canvas) {
        // A missing template has been named by Resources; a template without the controller is named here.
        if (root) {
            Console::error("template \"" + adsHelperCanvasTemplate.name +
                           "\" has no AdsHelperCanvasController on its root");
            // Otherwise a canvas that nothing wires would remain under the module.
            root->world().destroy(root);
        } else if (adsHelperCanvasTemplate.empty()) {
            Console::error("AdsMan: no adsHelperCanvasTemplate is set; the ads have no debug canvas");
        }
        return;
    }
    helperCanvas = canvas;
    // This only switches the object on or off. The buttons are wired below in either case, so they
    // work if the object is activated later.
    if (platform::Object* buttons = canvas->testCanvas.get()) buttons->setActive(enableTestUI);
    if (platform::Object* zone = canvas->bannerSafeZone.get()) zone->setActive(enableBannerSafeZone);
    // TestRV is the one handler that needs an instance; the other three call static functions and
    // capture nothing.
    platform::Ref<AdsMan> self(this);
    // A button left unset in the template is skipped without an error.
    auto wire = [](const platform::Ref<platform::Button>& button, std::function<void()> handler) {
        if (platform::Button* b = button.get()) b->addListener(std::move(handler));
    };
    wire(canvas->showBanner, [] { ShowBanner(); });
    wire(canvas->hideBanner, [] { HideBanner(); });
    wire(canvas->showInterStitial, [] { ShowInterstitial(); });
    wire(canvas->showRV, [self] {
        if (AdsMan* module = self.get()) module->TestRV();
    });
}

// Without a rewarded unit the callback gets false before this call returns, so a caller must have
// its state ready beforehand. An empty callback is accepted on that path.
void AdsMan::ShowRV(std::function<void(bool)> onComplete) {
    if (rewarded) {
        rewarded->ShowAd(std::move(onComplete));
        return;
    }
    Console::error("rewarded AD not setup!");
    if (onComplete) onComplete(false);
}

void AdsMan::ShowInterstitial() {
    if (interstitial)
        interstitial->ShowAd();
    else
        Console::error("interstitial AD not setup!");
}

// SetActive only records the wish; the banner's routine makes the network call, up to a second of
// game time later when the banner is hidden.
void AdsMan::ShowBanner() {
    if (banner)
        banner->SetActive(true);
    else
        Console::error("banner AD not setup!");
}

void AdsMan::HideBanner() {
    if (banner)
        banner->SetActive(false);
    else
        Console::error("banner AD not setup!");
}

void AdsMan::TestRV() {
    // The outcome may arrive after the module has gone, so the callback looks it up through a Ref
    // before using its log level.
    platform::Ref<AdsMan> self(this);
    ShowRV([self](bool result) {
        AdsMan* module = self.get();
        if (module && module->logs())
            StringDebug::Log("RV completed with success result: " + platform::formatBool(result),
                             kLogColorCode);
    });
}

} // namespace KestroSDK
