/*
 * Walks a consent screen through its pages and returns two booleans by callback. StartFlow and
 * ReturnToFlow meet in open, which fills the toggles from GDPRMan, stores the callback and shows a
 * page. The listeners bound in start call Proceed or BeParanoid, which either change page through
 * SetPage or finish in Action_Complete. What a press means depends on currentPage, so SetPage
 * updates it together with the captions and the visible panel.
 */
#include "framework/consent/gdpr_flow_controller.h"

#include "framework/consent/gdpr_man.h"
#include "framework/consent/quick_link_button.h"
#include "platform/core/console.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"

namespace KestroSDK {

using platform::Console;

namespace {

constexpr const char* kSupportCaption = "Awesome! I support that :)";

// The captions of the primary and the secondary button on each page.
struct PageCaptions {
    const char* proceed;
    const char* paranoia;
};
// SetPage indexes this table with the page's numeric value, so the rows must stay in the order of
// GDPRpage.
constexpr PageCaptions kCaptions[] = {
    {kSupportCaption, "Manage Data Settings"},  // Intro
    {kSupportCaption, "Next"},                  // Benefits
    {"Accept", "Back"},                         // Options
    {"Let me fix my settings", "I understand"}, // Warning
};

// Every "{0}" of the pattern replaced by the name.
std::string withName(std::string pattern, const std::string& name) {
    const std::string mark = "{0}";
    // The search resumes behind the inserted name, so a name that itself contains the mark is not
    // expanded again and the loop ends. For "Make {0} better" and the name "Abc", the mark at 5 is
    // replaced and the search goes on from 8.
    for (auto at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark, at + name.size()))
        pattern.replace(at, mark.size(), name);
    return pattern;
}

void setText(const platform::Ref<platform::Label>& label, std::string text) {
    if (platform::Label* l = label.get()) l->text = std::move(text);
}

} // namespace

void GDPRFlowController::start() {
    // The listeners hold a Ref and test it on each press, so a press that comes after the
    // controller is gone does nothing.
    platform::Ref<GDPRFlowController> self(this);
    if (platform::Button* b = proceedButton.get())
        b->addListener([self] {
            if (self) self->Proceed();
        });
    if (platform::Button* b = paranoiaButton.get())
        b->addListener([self] {
            if (self) self->BeParanoid();
        });
}

void GDPRFlowController::StartFlow(CompletionCallback onComplete) {
    open(std::move(onComplete), GDPRpage::Intro);
}

void GDPRFlowController::ReturnToFlow(CompletionCallback onComplete) {
    open(std::move(onComplete), GDPRpage::Options);
}

void GDPRFlowController::open(CompletionCallback onComplete, GDPRpage page) {
    // Each opening resets the toggles to the stored permissions, so switches flipped in an opening
    // that never finished don't carry over.
    if (platform::Toggle* t = analyticsToggle.get()) t->setIsOn(GDPRMan::HasAnalyticsPermission());
    if (platform::Toggle* t = adsToggle.get()) t->setIsOn(GDPRMan::HasAdPermission());
    if (page == GDPRpage::Intro) Console::info("first time choice");
    onComplete_analytics_ads = std::move(onComplete);
    if (platform::Button* b = disruptiveButton.get()) b->object().setActive(false);
    if (platform::Object* r = root.get()) r->setActive(true);
    SetPage(page);
}

void GDPRFlowController::Disable() {
    if (platform::Object* r = root.get()) r->setActive(false);
    if (platform::Button* b = disruptiveButton.get()) b->object().setActive(false);
}

void GDPRFlowController::SetPage(GDPRpage page) {
    currentPage = page;
    const auto index = static_cast<std::int32_t>(page);
    if (index >= 0 && index < std::int32_t(std::size(kCaptions))) {
        setText(proceedText, kCaptions[index].proceed);
        setText(paranoiaText, kCaptions[index].paranoia);
    }
    platform::Object* panels = panelRoot.get();
    if (!panels) return;
    std::int32_t i = 0;
    // The counter advances for every child, so the child's position decides: index 2 shows the
    // third panel and hides the others.
    for (platform::Transform* child : panels->transform().children()) child->object().setActive(i++ == index);
}

// On the first two pages the primary button grants both permissions without reading the toggles.
// On Options it finishes only if both are on and otherwise goes to Warning, which leads back to
// Options with the toggles as the player left them.
void GDPRFlowController::Proceed() {
    switch (currentPage) {
    case GDPRpage::Intro:
    case GDPRpage::Benefits:
        Action_Complete(true, true);
        return;
    case GDPRpage::Options:
        if (toggleIsOn(analyticsToggle) && toggleIsOn(adsToggle))
            Action_Complete(true, true);
        else
            SetPage(GDPRpage::Warning);
        return;
    case GDPRpage::Warning:
        SetPage(GDPRpage::Options);
        return;
    }
    Console::error("Unknown case!");
}

// The secondary button leads from Intro over Benefits to Options, and from Options back to
// Benefits. It finishes only on Warning, with the toggles as they stand: analytics on and ads off
// reports (true, false).
void GDPRFlowController::BeParanoid() {
    switch (currentPage) {
    case GDPRpage::Intro:
        SetPage(GDPRpage::Benefits);
        return;
    case GDPRpage::Benefits:
        SetPage(GDPRpage::Options);
        return;
    case GDPRpage::Options:
        SetPage(GDPRpage::Benefits);
        return;
    case GDPRpage::Warning:
        Action_Complete(toggleIsOn(analyticsToggle), toggleIsOn(adsToggle));
        return;
    }
    Console::error("Unknown case!");
}

void GDPRFlowController::Action_Complete(bool analytics, bool ads) {
    // Hiding comes before the callback, so a flow reopened from the callback stays visible.
    if (platform::Object* r = root.get()) r->setActive(false);
    // Taken out before the call, so a callback that opens the flow again keeps its new callback.
    CompletionCallback callback = std::move(onComplete_analytics_ads);
    // Emptied explicitly, as a moved-from std::function has no specified value; a second
    // completion then finds nothing to call.
    onComplete_analytics_ads = nullptr;
    if (callback) callback(analytics, ads);
}

void GDPRFlowController::SetName(const std::string& newGDPRname) {
    currentGameName = newGDPRname;
    setText(introHeader, withName("Make {0} better and stay free!", newGDPRname));
    setText(introBody,
            withName("Hey! We hope you're excited to try {0}. ", newGDPRname) +
                "Before you get started though, our team wanted to let you know, upon getting your consent "
                "we're going to continue improving our game with your device data. "
                "Specifically, we will be using your device data to optimize your gameplay mechanics, "
                "application stability, and show relevant ads which will give you more in-game currency. "
                "As always, we thank you for playing our game and helping us in anyway possible. "
                "If you're ever interested in sharing your data, you can always adjust your settings at a "
                "later time as well.");
    setText(benefitsTitle, withName("How your data makes {0} better!", newGDPRname));
    setText(warningBody,
            withName("If you don't give us consent to use your data, you will be making our ability to "
                     "support {0} harder, ",
                     newGDPRname) +
                "which may result in negatively affecting the user experience.");
}

void GDPRFlowController::PopulateLinks(const std::vector<std::string>& links) {
    platform::Object* parent = linkRoot.get();
    // Without a parent, an empty list is accepted silently and only real links cause an error
    // line.
    if (!parent) {
        if (!links.empty()) Console::error("consent: the flow screen has no linkRoot for its partner links");
        return;
    }
    for (const std::string& link : links) {
        platform::Object* item = platform::Resources::instantiate(linkTemplate.name, &parent->transform());
        // Gives up on the remaining links too, since each one uses this same template.
        if (!item) return; // the template library has written the error line
        item->transform().setLocalScale({1, 1, 1});
        if (QuickLinkButton* quick = item->getComponent<QuickLinkButton>())
            quick->SetLink(link);
        else
            Console::error("consent: link template \"" + linkTemplate.name + "\" has no QuickLinkButton");
    }
}

// A missing toggle counts as off, so Options then leads to Warning and that permission is reported
// as refused.
bool GDPRFlowController::toggleIsOn(const platform::Ref<platform::Toggle>& toggle) const {
    const platform::Toggle* t = toggle.get();
    return t && t->isOn();
}

void GDPRFlowController::visitFields(platform::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("root", root);
    v("panelRoot", panelRoot);
    v("proceedButton", proceedButton);
    v("paranoiaButton", paranoiaButton);
    v("proceedText", proceedText);
    v("paranoiaText", paranoiaText);
    v("analyticsToggle", analyticsToggle);
    v("adsToggle", adsToggle);
    v("disruptiveButton", disruptiveButton);
    v("introHeader", introHeader);
    v("introBody", introBody);
    v("benefitsTitle", benefitsTitle);
    v("warningBody", warningBody);
    v("linkRoot", linkRoot);
    v("linkTemplate", linkTemplate);
}

} // namespace KestroSDK
