#pragma once
// The on-screen consent flow: four pages (introduction, benefits, options
// with an analytics and an ads toggle, and a warning when a permission is
// refused) walked by a primary and a secondary button. When the player
// finishes, the screen hides itself and hands the two choices (analytics,
// ads) to whoever opened it, at most once per opening. It opens at the
// introduction (StartFlow) or straight at the options (ReturnToFlow).
#include <functional>
#include <string>
#include <vector>

#include "framework/consent/gdpr_page.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace KestroSDK {

class GDPRFlowController : public platform::Behaviour {
public:
    using CompletionCallback = std::function<void(bool analytics, bool ads)>;

    // Scene-set references.
    platform::Ref<platform::Object> root;      // the whole flow, shown and hidden as a unit
    platform::Ref<platform::Object> panelRoot; // its children are the four page panels, in page order
    platform::Ref<platform::Button> proceedButton;
    platform::Ref<platform::Button> paranoiaButton;
    platform::Ref<platform::Label> proceedText;
    platform::Ref<platform::Label> paranoiaText;
    platform::Ref<platform::Toggle> analyticsToggle;
    platform::Ref<platform::Toggle> adsToggle;
    // Outside the flow; hidden while it is open. The consent module shows it
    // while a permission is withheld and makes it reopen the flow.
    platform::Ref<platform::Button> disruptiveButton;
    platform::Ref<platform::Label> introHeader;
    platform::Ref<platform::Label> introBody;
    platform::Ref<platform::Label> benefitsTitle;
    platform::Ref<platform::Label> warningBody;
    platform::Ref<platform::Object> linkRoot; // parent of the partner-link buttons
    platform::TemplateRef linkTemplate;       // one partner-link button, with a QuickLinkButton

    // Run-time state.
    CompletionCallback onComplete_analytics_ads; // none while no flow is open
    GDPRpage currentPage = GDPRpage::Intro;
    std::string currentGameName;

    // Opens the flow at the introduction / at the options. The toggles take
    // the consent module's permissions; a new opening replaces a callback
    // that never fired.
    void StartFlow(CompletionCallback onComplete);
    void ReturnToFlow(CompletionCallback onComplete);
    // Hides the flow and the disruptive button.
    void Disable();
    // Stores the game's name and rewrites the four texts with it.
    void SetName(const std::string& newGDPRname);
    // Adds one partner-link button under linkRoot per link, in order.
    void PopulateLinks(const std::vector<std::string>& links);

    // The flow's steps.
    void SetPage(GDPRpage page);
    void Proceed();
    void BeParanoid();
    void Action_Complete(bool analytics, bool ads);

    void start() override;
    void visitFields(platform::FieldVisitor& v) override;

private:
    void open(CompletionCallback onComplete, GDPRpage page);
    bool toggleIsOn(const platform::Ref<platform::Toggle>& toggle) const;
};

} // namespace KestroSDK
