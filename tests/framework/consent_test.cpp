/*
 * Drives the consent flow through its own buttons and toggles and checks what a choice leaves
 * behind: the stored flags, the logged service calls, the visible panel and the button that
 * reopens the flow. Each test gets a fresh run from SetUp(). Tests of the flow pass recorder() as
 * the callback, so results land in a list and nothing is stored; tests of the module call
 * OnGDPRFlowResult() or let the module open the flow, which does store the choice. restart()
 * separates what is remembered from what isn't.
 */
#include <gtest/gtest.h>

#include "consent_fixture.h"
#include "framework/kestro.h"
#include "platform/core/console.h"
#include "platform/core/debug_commands.h"
#include "platform/store/store.h"
#include "tests/support/fresh_process.h"

using namespace KestroSDK;
using consent_fixtures::ConsentRun;
using consent_fixtures::ServiceCall;
using platform::Console;

namespace {

const std::vector<bool> kIntro{true, false, false, false}, kBenefits{false, true, false, false},
    kOptions{false, false, true, false}, kWarning{false, false, false, true};

ServiceCall adConsent(bool ads) {
    return {"adMediation", "setHasUserConsent", ads ? "True" : "False"};
}
const ServiceCall kForget{"installAttribution", "forgetThisDevice", ""};

struct ConsentTest : test_support::ProcessTest {
    std::unique_ptr<ConsentRun> run;
    std::vector<std::pair<bool, bool>> results;

    // The ConsentRun constructor empties its directory, so the test's name in the path keeps tests
    // running side by side out of each other's store.
    void SetUp() override {
        run = std::make_unique<ConsentRun>(::testing::TempDir() + "consent_test_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { run.reset(); }

    GDPRFlowController& flow() { return run->flow(); }
    platform::Button& disruptive() { return *flow().disruptiveButton; }
    bool flowShown() { return flow().root->activeSelf(); }
    GDPRFlowController::CompletionCallback recorder() {
        return [this](bool analytics, bool ads) { results.push_back({analytics, ads}); };
    }
    // What the two buttons do depends on the page. Proceed grants both on the introduction and
    // benefits pages; on the options it finishes if both toggles are on and otherwise opens the
    // warning, from where it goes back to the options. Paranoia leads from introduction to
    // benefits to options, from options back to benefits, and on the warning finishes with the
    // toggles as they are.
    void clickProceed() { EXPECT_TRUE(flow().proceedButton->click()); }
    void clickParanoia() { EXPECT_TRUE(flow().paranoiaButton->click()); }
    void setToggles(bool analytics, bool ads) {
        flow().analyticsToggle->setIsOn(analytics);
        flow().adsToggle->setIsOn(ads);
    }
    std::pair<bool, bool> toggles() { return {flow().analyticsToggle->isOn(), flow().adsToggle->isOn()}; }
    std::pair<std::string, std::string> captions() {
        return {flow().proceedText->text, flow().paranoiaText->text};
    }
};

} // namespace

TEST_F(ConsentTest, FlagsExistWithTheirDefaultsBeforeAnyPermissionIsRead) {
    auto& store = platform::KeyValueStore::current();
    for (const char* key : {GDPRMan::kAnalyticsStateKey, GDPRMan::kAdsStateKey, GDPRMan::kChoiceConfirmedKey,
                            GDPRMan::kAttributionForgotKey}) {
        ASSERT_TRUE(store.has(key)) << key;
        // The fallback of -1 tells a stored 0 from a missing key.
        EXPECT_EQ(store.getInt(key, -1), 0) << key;
    }
    EXPECT_FALSE(GDPRMan::HasAnalyticsPermission());
    EXPECT_FALSE(GDPRMan::HasAdPermission());
    EXPECT_TRUE(GDPRMan::IsPermissionPending());
    EXPECT_FALSE(flowShown());
    EXPECT_FALSE(disruptive().object().activeSelf());
    EXPECT_EQ(GDPRMan::Instance.get(), run->man());
    EXPECT_EQ(flow().introHeader->text, "Make Clanwood better and stay free!"); // the settings' display name
}

// Forgetting depends on analytics alone, the button on either permission being withheld. For
// (false, true) the services get consent "True" and then the forget request, and the button shows;
// for (true, false) the button shows but nothing is forgotten.
TEST_F(ConsentTest, AResultStoresTheChoiceTellsTheServicesAndSetsTheButton) {
    struct Case {
        bool analytics, ads;
        bool forgets, buttonShown;
    } cases[] = {{false, true, true, true},
                 {true, true, false, false},
                 {true, false, false, true},
                 {false, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "analytics " << c.analytics << ", ads " << c.ads);
        // The old run must be gone before the new one is built: assigning directly would construct
        // the new run first, and the old destructor would then close its store and drop its
        // values.
        run.reset();
        run = std::make_unique<ConsentRun>(::testing::TempDir() + "consent_result_case");
        int raised = 0;
        GDPRMan::onGDPR_FlowEnableDisable = [&] { ++raised; };
        GDPRMan::OnGDPRFlowResult(c.analytics, c.ads);

        std::vector<ServiceCall> expected{adConsent(c.ads)};
        if (c.forgets) expected.push_back(kForget);
        // The order counts too: ad consent is sent before the forget request.
        EXPECT_EQ(run->serviceCalls(), expected);
        auto& store = platform::KeyValueStore::current();
        EXPECT_EQ(store.getInt(GDPRMan::kChoiceConfirmedKey), 1);
        EXPECT_EQ(store.getInt(GDPRMan::kAnalyticsStateKey), c.analytics ? 1 : 0);
        EXPECT_EQ(store.getInt(GDPRMan::kAdsStateKey), c.ads ? 1 : 0);
        EXPECT_EQ(GDPRMan::attributionForgot().value(), c.forgets);
        EXPECT_TRUE(run->man()->IsReady());
        EXPECT_FALSE(GDPRMan::isGDPR_flowActive);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(disruptive().object().activeSelf(), c.buttonShown);
        EXPECT_EQ(disruptive().listenerCount(), 1u);
        if (!c.buttonShown) continue;

        // The button reopens the flow at the options, the toggles preset from the choice.
        EXPECT_TRUE(disruptive().click());
        EXPECT_TRUE(flowShown());
        EXPECT_TRUE(GDPRMan::isGDPR_flowActive);
        EXPECT_EQ(raised, 2);
        EXPECT_FALSE(disruptive().object().activeSelf());
        EXPECT_EQ(flow().currentPage, GDPRpage::Options);
        EXPECT_EQ(run->visiblePanels(), kOptions);
        EXPECT_EQ(toggles(), std::make_pair(c.analytics, c.ads));
        EXPECT_TRUE(Console::capturedTexts(platform::LogLevel::Error).empty());
    }
}

TEST_F(ConsentTest, TwoRefusalsAcrossARestartSendOneForgetRequest) {
    GDPRMan::OnGDPRFlowResult(false, true);
    // The log outlives the restart as well, so the list checked at the end spans both runs.
    run->restart();
    EXPECT_TRUE(GDPRMan::attributionForgot().value());
    EXPECT_TRUE(GDPRMan::choiceConfirmed().value());

    // After start-up the remembered choice shows the button and opens no flow.
    Kestro::IsReady = true;
    run->frames(2);
    EXPECT_FALSE(flowShown());
    EXPECT_TRUE(disruptive().object().activeSelf());
    EXPECT_TRUE(disruptive().click());
    EXPECT_EQ(toggles(), std::make_pair(false, true));
    EXPECT_TRUE(flow().paranoiaButton->click()); // "Back"
    EXPECT_TRUE(flow().proceedButton->click());  // primary on Benefits: both granted
    // The second refusal of analytics sends ad consent but no forget request, since the stored
    // flag says one was already sent. The four calls are consent and forget from the first result,
    // consent from granting both, and consent from this one.
    GDPRMan::OnGDPRFlowResult(false, false);
    EXPECT_EQ(run->serviceCalls(),
              (std::vector<ServiceCall>{adConsent(true), kForget, adConsent(true), adConsent(false)}));
    EXPECT_TRUE(GDPRMan::attributionForgot().value()); // giving analytics consent later kept the flag
}

TEST_F(ConsentTest, TheFirstStartOpensTheFlowAtTheIntroductionAfterStartUp) {
    run->frames(5);
    EXPECT_FALSE(flowShown()); // not before start-up is over
    // The module looks at this flag as frames run, so the flow opens on the next one.
    Kestro::IsReady = true;
    run->frames(1);
    EXPECT_TRUE(flowShown());
    EXPECT_TRUE(GDPRMan::isGDPR_flowActive);
    EXPECT_EQ(run->visiblePanels(), kIntro);
    EXPECT_EQ(Console::capturedTexts(platform::LogLevel::Info),
              std::vector<std::string>{"first time choice"});
    // The module opened the flow itself here, so its own callback stores the result.
    clickProceed();
    EXPECT_FALSE(flowShown());
    EXPECT_TRUE(GDPRMan::choiceConfirmed().value());
    EXPECT_TRUE(GDPRMan::HasAnalyticsPermission() && GDPRMan::HasAdPermission());
    EXPECT_FALSE(disruptive().object().activeSelf());
    EXPECT_EQ(run->serviceCalls(), std::vector<ServiceCall>{adConsent(true)});
}

TEST_F(ConsentTest, TheDeferredReadyReportComesOnceWithTheModule) {
    // None set: the result still marks the module ready.
    GDPRMan::OnGDPRFlowResult(true, true);
    EXPECT_TRUE(run->man()->IsReady());

    run->restart();
    std::vector<IKestroInitiatable*> reports;
    // The report is used once: the first result calls it and clears it, so the second result has
    // nothing to call and the list keeps one entry. Clearing it also matters to the test, as the
    // lambda refers to a local list.
    GDPRMan::ReportModuleIsReady = [&](IKestroInitiatable* module) { reports.push_back(module); };
    GDPRMan::OnGDPRFlowResult(true, false);
    GDPRMan::OnGDPRFlowResult(true, true);
    EXPECT_EQ(reports, std::vector<IKestroInitiatable*>{run->man()});
    EXPECT_FALSE(GDPRMan::ReportModuleIsReady);
}

TEST_F(ConsentTest, ThePrimaryButtonOnTheFirstPagesGrantsBothWhateverTheToggles) {
    // No click stays on the introduction, one click moves to the benefits page; with two presets
    // that makes four runs.
    for (int clicksToSecondary : {0, 1}) {
        for (auto preset : {std::pair{false, false}, std::pair{true, false}}) {
            results.clear();
            flow().StartFlow(recorder());
            setToggles(preset.first, preset.second);
            for (int i = 0; i < clicksToSecondary; ++i) clickParanoia();
            clickProceed();
            EXPECT_EQ(results, (std::vector<std::pair<bool, bool>>{{true, true}}));
            EXPECT_FALSE(flowShown());
            flow().Proceed(); // a second finish has no callback left to call
            EXPECT_EQ(results.size(), 1u);
        }
    }
}

TEST_F(ConsentTest, ARefusalOnTheOptionsGoesThroughTheWarning) {
    // Sets the stored permissions directly, so the toggles have something to be preset from.
    GDPRMan::analyticsState().value(true);
    GDPRMan::adsState().value(true);
    flow().ReturnToFlow(recorder());
    EXPECT_EQ(toggles(), std::make_pair(true, true));
    EXPECT_EQ(captions(), std::make_pair(std::string("Accept"), std::string("Back")));
    EXPECT_TRUE(flow().adsToggle->click());
    clickProceed(); // "Accept" with a toggle off
    EXPECT_EQ(flow().currentPage, GDPRpage::Warning);
    EXPECT_EQ(run->visiblePanels(), kWarning);
    EXPECT_EQ(captions(), std::make_pair(std::string("Let me fix my settings"), std::string("I understand")));

    clickProceed(); // "Let me fix my settings"
    EXPECT_EQ(run->visiblePanels(), kOptions);
    // The trip to the warning keeps the refused toggle off; the stored permissions, still both
    // true, aren't read again.
    EXPECT_EQ(toggles(), std::make_pair(true, false));
    clickProceed();
    clickParanoia(); // "I understand"
    EXPECT_EQ(results, (std::vector<std::pair<bool, bool>>{{true, false}}));
    EXPECT_FALSE(flowShown());

    // Both on (the toggles come back from the stored permissions): "Accept" finishes at once.
    results.clear();
    // recorder() stored nothing, so the refusal above didn't reach the flags and both toggles come
    // back on.
    flow().ReturnToFlow(recorder());
    clickProceed();
    EXPECT_EQ(results, (std::vector<std::pair<bool, bool>>{{true, true}}));
}

TEST_F(ConsentTest, BackAndNextReturnToTheOptionsWithTheTogglesUnchanged) {
    flow().StartFlow(recorder());
    EXPECT_EQ(captions(),
              std::make_pair(std::string("Awesome! I support that :)"), std::string("Manage Data Settings")));
    clickParanoia();
    EXPECT_EQ(run->visiblePanels(), kBenefits);
    EXPECT_EQ(captions(), std::make_pair(std::string("Awesome! I support that :)"), std::string("Next")));
    clickParanoia();
    EXPECT_EQ(run->visiblePanels(), kOptions);
    // Two different values, so a reset to both on or both off, or a swap, would show.
    setToggles(false, true);
    clickParanoia(); // "Back"
    EXPECT_EQ(run->visiblePanels(), kBenefits);
    clickParanoia(); // "Next"
    EXPECT_EQ(run->visiblePanels(), kOptions);
    EXPECT_EQ(toggles(), std::make_pair(false, true));
    EXPECT_TRUE(results.empty());
}

TEST_F(ConsentTest, APageOutsideTheFourShowsNoPanelAndItsButtonsDoNothing) {
    flow().StartFlow(recorder());
    auto before = captions();
    // Panels are chosen by page, so 4 matches none and all four are hidden, while the captions
    // stay from the introduction. Each button then logs one error and changes nothing, leaving the
    // flow open.
    flow().SetPage(static_cast<GDPRpage>(4));
    EXPECT_EQ(captions(), before);
    EXPECT_EQ(run->visiblePanels(), std::vector<bool>(4, false));
    clickProceed();
    clickParanoia();
    EXPECT_EQ(Console::capturedTexts(platform::LogLevel::Error),
              (std::vector<std::string>{"Unknown case!", "Unknown case!"}));
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(flowShown());
}

TEST_F(ConsentTest, TheTextsCarryTheGamesDisplayName) {
    // The flow hasn't been opened: SetName() rewrites the texts at once, without a page being
    // shown. The ampersand comes through as typed.
    flow().SetName("Clan & Co");
    EXPECT_EQ(flow().currentGameName, "Clan & Co");
    EXPECT_EQ(flow().introHeader->text, "Make Clan & Co better and stay free!");
    EXPECT_EQ(
        flow().introBody->text,
        "Hey! We hope you're excited to try Clan & Co. Before you get started though, our team wanted to "
        "let you know, upon getting your consent we're going to continue improving our game with your "
        "device data. Specifically, we will be using your device data to optimize your gameplay "
        "mechanics, application stability, and show relevant ads which will give you more in-game "
        "currency. As always, we thank you for playing our game and helping us in anyway possible. If "
        "you're ever interested in sharing your data, you can always adjust your settings at a later "
        "time as well.");
    EXPECT_EQ(flow().benefitsTitle->text, "How your data makes Clan & Co better!");
    EXPECT_EQ(
        flow().warningBody->text,
        "If you don't give us consent to use your data, you will be making our ability to support Clan & "
        "Co harder, which may result in negatively affecting the user experience.");
}

namespace {

// The named command opens the same page the module's own button does, and goes with the module.
TEST_F(ConsentTest, TheDataSettingsCommandOpensTheOptionsWhileTheModuleLives) {
    GDPRMan::OnGDPRFlowResult(true, true); // nothing withheld: the module's button is hidden
    ASSERT_FALSE(disruptive().object().activeSelf());
    EXPECT_TRUE(platform::DebugCommands::run(GDPRMan::kDataSettingsCommand));
    EXPECT_TRUE(flowShown());
    EXPECT_EQ(flow().currentPage, GDPRpage::Options);
    EXPECT_EQ(run->visiblePanels(), kOptions);
    // Destroying the run takes the module and its command with it; run() then finds no such
    // command and returns false. TearDown() resets the pointer again, which does nothing on null.
    run.reset();
    EXPECT_FALSE(platform::DebugCommands::run(GDPRMan::kDataSettingsCommand));
}

} // namespace
