#pragma once
// The consent module: the player's choices about data use. Two permissions,
// analytics use and ads use, and whether a choice has been made at all, kept
// as persisted flags. A finished consent flow stores the choices, passes the
// ads choice to the ad mediation service and, when analytics use is refused,
// asks the install-attribution service once per installation to forget the
// device. Afterwards the flow screen's disruptive button stays on screen
// while a permission is withheld, and reopens the flow.
//
// At creation the module binds Instance, creates the four flags and makes its
// flow screen from gdprTemplate under its own object (so it lives as long as
// the framework's host). Once start-up is over (Kestro::IsReady) it opens the
// flow at its introduction when enforceConsentFlow is set and no choice has
// been made, else it shows the disruptive button as the stored choice asks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/hard_data.h"
#include "framework/kestro_initiatable.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"

namespace KestroSDK {

class GDPRFlowController;
struct ConsentFlags;

// GDPRMan's process values, a slot of the process context.
class GDPRMan;
struct GDPRManValues {
    bool isGDPR_flowActive = false;
    bool ConsentApplies = false;
    platform::Ref<GDPRMan> Instance{};
    platform::Ref<GDPRFlowController> gdprCanvas{};
    IKestroInitiatable::ReadyCallback ReportModuleIsReady{};
    std::function<void()> onGDPR_FlowEnableDisable{};
    std::shared_ptr<ConsentFlags> consentFlags{};
};

class GDPRMan : public platform::Behaviour, public IKestroInitiatable {
public:
    // Store keys of the four persisted flags; each defaults to false.
    static constexpr const char* kAnalyticsStateKey = "GDPR_ANALYTICS_STATE";
    static constexpr const char* kAdsStateKey = "GDPR_ADS_STATE";
    static constexpr const char* kChoiceConfirmedKey = "GDPR_CHOICE_CONFIRMED";
    static constexpr const char* kAttributionForgotKey = "GDPR_ATTRIBUTION_FORGOT";
    // The runtime command that opens the flow at its options page, offered
    // while the module lives (the game's settings panel runs it by name).
    static constexpr const char* kDataSettingsCommand = "Data Settings";

    // Scene-set values.
    platform::TemplateRef gdprTemplate;    // the flow screen made at creation
    bool waitForGDPRFlow = false;          // read by nothing
    bool enforceConsentFlow = false;       // open the flow at the first start, until a choice is made
    std::vector<std::string> partnerLinks; // handed to the flow screen's PopulateLinks
    bool enableModuleLogs = true;
    bool isReady = false;

    // The persisted flags, created on first use (the module creates them at its own creation).
    static HardData<bool>& analyticsState();
    static HardData<bool>& adsState();
    static HardData<bool>& choiceConfirmed();
    static HardData<bool>& attributionForgot();

    // Process-wide values; only the module writes them.
    static inline platform::ProcessValue<&GDPRManValues::isGDPR_flowActive> isGDPR_flowActive;
    static inline platform::ProcessValue<&GDPRManValues::ConsentApplies> ConsentApplies;
    static inline platform::ProcessValue<&GDPRManValues::Instance> Instance;
    static inline platform::ProcessValue<&GDPRManValues::gdprCanvas> gdprCanvas;
    // The deferred ready report: invoked with Instance at the first flow result, then cleared.
    static inline platform::ProcessValue<&GDPRManValues::ReportModuleIsReady> ReportModuleIsReady;
    // Raised every time the flow is opened or closed.
    static inline platform::ProcessValue<&GDPRManValues::onGDPR_FlowEnableDisable> onGDPR_FlowEnableDisable;
    // The four persisted flags behind analyticsState() and the others, made at their first use.
    static inline platform::ProcessValue<&GDPRManValues::consentFlags> consentFlags;

    static bool HasAnalyticsPermission();
    static bool HasAdPermission();
    // True while at least one permission is withheld.
    static bool IsPermissionPending();

    // Reopens the flow at its options page.
    static void RequestGDPRFlow();
    // The flow screen's completion callback, with the player's final permissions.
    static void OnGDPRFlowResult(bool analytics, bool ads);

    // The module contract: reports ready at once and does nothing else.
    void InitializeSuperEarly(bool hasConsent, ReadyCallback onModuleReadyToUse) override;
    std::string LogColorCode() const override { return "440088"; }
    bool IsReady() const override { return isReady; }
    void IsReady(bool ready) override { isReady = ready; }
    void ForceDisableLogs() override { enableModuleLogs = false; }

    void awake() override;
    void onDestroy() override;
    void update() override;
    void visitFields(platform::FieldVisitor& v) override;

private:
    void makeFlowScreen();
    // Opens the flow at its introduction, as the first start asks.
    static void StartFirstFlow();
    // Shows the disruptive button while a permission is withheld, hides it
    // otherwise, and makes it reopen the flow.
    static void RefreshDisruptiveButton();
    static void RaiseFlowEnableDisable();

    bool startupHandled_ = false;
    int dataSettingsCommand_ = 0;
};

} // namespace KestroSDK
