/*
 * Holds the player's consent flags, opens the screen that asks for them and acts on the answer.
 * awake creates the screen hidden, and the first update that finds Kestro ready either starts the
 * first flow or refreshes the disruptive button. Both ways of opening a flow pass OnGDPRFlowResult
 * as the callback; it stores the choice, informs the ad and attribution services, reports
 * readiness and marks the flow as closed.
 */
#include "framework/consent/gdpr_man.h"

#include <memory>

#include "framework/consent/gdpr_flow_controller.h"
#include "framework/kestro.h"
#include "platform/core/console.h"
#include "platform/core/debug_commands.h"
#include "platform/core/object.h"
#include "platform/core/process_context.h"
#include "platform/core/resources.h"
#include "platform/core/settings.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/install_attribution.h"
#include "platform/store/store.h"
#include "platform/ui/selectable.h"

namespace KestroSDK {

using platform::Console;

namespace {

// The game's display name in the flow's texts.
constexpr const char* kDisplayNameSetting = "platform.productName";
constexpr const char* kDefaultDisplayName = "Clanwood";

} // namespace

// The four persisted flags, made at their first use after a reset.
struct ConsentFlags {
    // The defaults are false, so until an answer is stored both permissions read as withheld and
    // the choice as unconfirmed.
    HardData<bool> analyticsState{GDPRMan::kAnalyticsStateKey, false};
    HardData<bool> adsState{GDPRMan::kAdsStateKey, false};
    HardData<bool> choiceConfirmed{GDPRMan::kChoiceConfirmedKey, false};
    HardData<bool> attributionForgot{GDPRMan::kAttributionForgotKey, false};
};

namespace {

ConsentFlags& flags() {
    std::shared_ptr<ConsentFlags>& slot = GDPRMan::consentFlags;
    if (!slot) slot = std::make_shared<ConsentFlags>();
    return *slot;
}

} // namespace

HardData<bool>& GDPRMan::analyticsState() {
    return flags().analyticsState;
}
HardData<bool>& GDPRMan::adsState() {
    return flags().adsState;
}
HardData<bool>& GDPRMan::choiceConfirmed() {
    return flags().choiceConfirmed;
}
HardData<bool>& GDPRMan::attributionForgot() {
    return flags().attributionForgot;
}

bool GDPRMan::HasAnalyticsPermission() {
    return analyticsState();
}
bool GDPRMan::HasAdPermission() {
    return adsState();
}
// Pending here means withheld: a player who has confirmed a refusal still counts, which keeps the
// disruptive button on screen.
bool GDPRMan::IsPermissionPending() {
    return !HasAnalyticsPermission() || !HasAdPermission();
}

void GDPRMan::RequestGDPRFlow() {
    GDPRFlowController* canvas = gdprCanvas.get();
    if (!canvas) {
        Console::error("consent: there is no flow screen to open");
        return;
    }
    canvas->ReturnToFlow(&GDPRMan::OnGDPRFlowResult);
    isGDPR_flowActive = true;
    RaiseFlowEnableDisable();
}

void GDPRMan::OnGDPRFlowResult(bool analytics, bool ads) {
    {
        // The choice is stored whole, or not at all.
        platform::StoreBatch batch("consent choice");
        choiceConfirmed().value(true);
        analyticsState().value(analytics);
        adsState().value(ads);
        platform::AdMediationService::setHasUserConsent(ads);
        // The stored flag limits the forget request to one. Nothing in this method clears it, so
        // refusing, allowing and refusing again doesn't send a second request.
        if (!analytics && !attributionForgot().value()) {
            platform::InstallAttributionService::forgetThisDevice();
            attributionForgot().value(true);
        }
    }
    if (auto report = ReportModuleIsReady.value()) report(Instance.get());
    // Makes the report one-shot: a later flow doesn't repeat it unless a new callback has been
    // set.
    ReportModuleIsReady = nullptr;
    if (GDPRMan* instance = Instance.get()) instance->IsReady(true);
    // Must follow the storing of the flags, because the button's visibility is worked out from
    // them; analytics granted and ads refused shows it.
    RefreshDisruptiveButton();
    isGDPR_flowActive = false;
    RaiseFlowEnableDisable();
}

void GDPRMan::InitializeSuperEarly(bool, ReadyCallback onModuleReadyToUse) {
    if (onModuleReadyToUse) onModuleReadyToUse(this);
}

void GDPRMan::awake() {
    Instance = this;
    flags();
    makeFlowScreen();
    dataSettingsCommand_ = platform::DebugCommands::add(kDataSettingsCommand, [] { RequestGDPRFlow(); });
}

void GDPRMan::onDestroy() {
    // Zero stands for no registered command, so a repeated call removes nothing.
    if (dataSettingsCommand_) platform::DebugCommands::remove(dataSettingsCommand_);
    dataSettingsCommand_ = 0;
}

void GDPRMan::makeFlowScreen() {
    // An empty template leaves the module without a screen: update then starts no flow, and
    // RequestGDPRFlow only writes an error line.
    if (gdprCanvas || gdprTemplate.empty()) return;
    platform::Object* screen = platform::Resources::instantiate(gdprTemplate.name, &transform());
    if (!screen) return; // the template library has written the error line
    GDPRFlowController* controller = screen->getComponentInChildren<GDPRFlowController>(true);
    if (!controller) {
        Console::error("consent: template \"" + gdprTemplate.name + "\" has no GDPRFlowController");
        return;
    }
    gdprCanvas = controller;
    controller->SetName(platform::Settings::global().getString(kDisplayNameSetting, kDefaultDisplayName));
    controller->PopulateLinks(partnerLinks);
    controller->Disable();
}

void GDPRMan::update() {
    if (startupHandled_ || !Kestro::IsReady) return;
    // Set before the screen is checked, so startup is handled once even without a screen, and one
    // that appears later is not opened from update.
    startupHandled_ = true;
    if (!gdprCanvas) return;
    if (!choiceConfirmed().value()) {
        if (enforceConsentFlow) StartFirstFlow();
    } else {
        RefreshDisruptiveButton();
    }
}

void GDPRMan::StartFirstFlow() {
    gdprCanvas->StartFlow(&GDPRMan::OnGDPRFlowResult);
    isGDPR_flowActive = true;
    RaiseFlowEnableDisable();
}

void GDPRMan::RefreshDisruptiveButton() {
    GDPRFlowController* canvas = gdprCanvas.get();
    platform::Button* button = canvas ? canvas->disruptiveButton.get() : nullptr;
    if (!button) return;
    button->object().setActive(IsPermissionPending());
    // This runs after every finished flow, so old listeners are dropped first; otherwise they
    // would pile up and one press would request the flow several times.
    button->removeAllListeners();
    button->addListener([] { RequestGDPRFlow(); });
}

// The listener takes no argument, so callers change isGDPR_flowActive first and the listener can
// read there whether the flow opened or closed.
void GDPRMan::RaiseFlowEnableDisable() {
    if (auto listener = onGDPR_FlowEnableDisable.value()) listener();
}

void GDPRMan::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("gdprTemplate", gdprTemplate);
    v("waitForGDPRFlow", waitForGDPRFlow);
    v("enforceConsentFlow", enforceConsentFlow);
    v("partnerLinks", partnerLinks);
    v("enableModuleLogs", enableModuleLogs);
    v("IsReady", isReady);
}

} // namespace KestroSDK
