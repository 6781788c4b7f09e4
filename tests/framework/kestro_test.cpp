/*
 * Runs the orchestrator from start to finish in a simulated world: the splash scene loads, the
 * host is built from a registered template, its modules report, the bar fills and a game scene
 * follows. A test first fills in host and then calls start(), because the template reads those
 * settings only when it builds the host. After that it steps frames until a condition holds and
 * checks game times, bar fill, journal and console lines. The orchestrator's state is static and
 * outlives a world, so SetUp drops it each time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "fixture_modules.h"
#include "framework/kestro.h"
#include "framework/kestro_splash.h"
#include "framework/startup.h"
#include "platform/core/console.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/services/service_event_log.h"
#include "platform/store/store.h"
#include "platform/ui/graphic.h"
#include "test_settings.h"
#include "tests/support/fresh_process.h"

using namespace KestroSDK;
using kestro_fixtures::FixtureModule;
using kestro_fixtures::journal;
using platform::Console;
using platform::World;
using Mode = FixtureModule::Mode;

namespace {
// Half a second is exactly 32 frames and a second is 64, which is why the frame counts below come
// in such numbers.
constexpr float kFrame = 1.0f / 64; // exact in binary, so waits end on frames

// Wraps text the way the orchestrator's own lines appear on the console, which sets them apart
// from plain ones such as "splash script test".
std::string coloured(const std::string& text) {
    return "<color=#00ffff>" + text + "</color>";
}

// Records whether the orchestrator's start-up ran before this object's creation handler.
class ConsentProbe : public platform::Behaviour {
public:
    // Static so that a test can read the answer without holding the probe, which the scene
    // creates; SetUp clears it again.
    static inline bool sawConsent = false;
    void awake() override { sawConsent = Kestro::hasConsent; }
};

struct ModuleSetup {
    std::string name;
    Mode mode;
    float reportDelay = 0;
};

// Settings the template copies onto the host while building it. Changing them after start() has no
// effect on a host that already exists.
struct HostSetup {
    bool disableKestroLogs = false;
    bool skipUsingSplashScene = false;
    bool skipAutoLoadNextScene = false;
    int autoLoadSceneIndex = 1;
    std::vector<ModuleSetup> modules;
    bool strayModules = false; // modules on the root and on a grandchild, which are not searched
};

struct KestroTest : test_support::ProcessTest {
    HostSetup host;
    bool splashInScene = true;
    std::unique_ptr<World> world;
    // Becomes null when the splash scene is unloaded, so test it before reading it; lastFill keeps
    // the final reading for later checks.
    platform::Ref<platform::Image> fill;
    float lastFill = -1; // the bar's fill at the end of the last frame it existed
    // Filled by the template in the order of host.modules. The world owns the modules, so the
    // pointers must not be used once it is gone.
    std::vector<FixtureModule*> modules;

    void SetUp() override {
        // Without this, Kestro::initialized could still be true from an earlier run and
        // runUntilInitialized would stop after its first frame.
        platform::ProcessContext::current().drop<KestroValues>();
        journal().clear();
        ConsentProbe::sawConsent = false;
        // The 0.2 returns in the first test as the earliest time at which initialisation may
        // finish.
        kestro_fixtures::useTestSettings(0.2f, "Applies");
        platform::setDataDirectory(::testing::TempDir() + "kestro_test_data");
        platform::ServiceEventLog::close();
        // The lambda holds the fixture and reads host when it runs, not here, so a test can still
        // change the settings up to start().
        platform::Resources::registerBuilder("KestroSDK", [this](World& w, platform::Transform* parent) {
            platform::Object* root = w.createObject("KestroSDK", parent);
            Kestro* k = root->addComponent<Kestro>();
            k->disableKestroLogs = host.disableKestroLogs;
            k->skipUsingSplashScene = host.skipUsingSplashScene;
            k->skipAutoLoadNextScene = host.skipAutoLoadNextScene;
            k->autoLoadSceneIndex = host.autoLoadSceneIndex;
            // One module sits a level too high and one a level too low. Only direct children of
            // the root are searched, so neither may ever reach the journal.
            if (host.strayModules) {
                root->addComponent<FixtureModule>("root", Mode::ReportAtOnce);
                platform::Object* holder = w.createObject("Holder", &root->transform());
                w.createObject("Deep", &holder->transform())
                    ->addComponent<FixtureModule>("deep", Mode::ReportAtOnce);
            }
            for (auto& m : host.modules)
                modules.push_back(w.createObject(m.name, &root->transform())
                                      ->addComponent<FixtureModule>(m.name, m.mode, m.reportDelay));
            return root;
        });
    }
    void TearDown() override {
        world.reset();
        // Builders are registered for the whole process and this one captures the fixture, so it
        // must not stay behind when the fixture is destroyed.
        platform::Resources::clearBuilders();
    }

    // Builds the world with a splash scene (0) and two game scenes, then loads the splash as the app does.
    void start() {
        world = std::make_unique<World>();
        auto game = [](const char* name) {
            return [name](World& w) { return w.createObject(name) != nullptr; };
        };
        world->scenes().setBuildList(
            {{"splash",
              [this](World& w) {
                  platform::Object* s = w.createObject("Splash");
                  s->addComponent<ConsentProbe>();
                  // The scene still counts as loaded without a splash, but there is no bar, so
                  // fill stays null and runUntil skips reading it.
                  if (!splashInScene) return true;
                  auto* splash = s->addComponent<KestroSplash>();
                  fill = w.createObject("Bar", &s->transform())->addComponent<platform::Image>();
                  // Neither empty nor full, nor a share of modules used here, so a bar nobody has
                  // touched can be told from one that was updated.
                  fill->setFillAmount(0.1f);
                  splash->progressImage = fill;
                  return true;
              }},
             {"game", game("Ground")},
             {"other", game("Other")}});
        // Has to come before the first scene is loaded, or start-up could not run ahead of the
        // creation handlers that ConsentProbe watches.
        installStartup(*world);
        ASSERT_TRUE(world->loadFirstScene(0));
    }

    // Runs frames until `done` or a frame limit; returns the game time of the frame where `done` first held.
    template <class F> double runUntil(F done, int limit = 400) {
        // The bar is read after the frame but before `done` is asked, so the frame that unloads
        // the splash leaves the previous reading in lastFill. The default limit of 400 frames is
        // 6.25 seconds of game time. When it runs out the result is -1, which the lower bounds in
        // the tests reject.
        for (int i = 0; i < limit; ++i) {
            world->runFrame(kFrame);
            if (fill) lastFill = fill->fillAmount();
            if (done()) return world->clock().time();
        }
        return -1;
    }
    double runUntilInitialized() {
        return runUntil([] { return Kestro::initialized; });
    }
    double runUntilSceneLoaded() {
        return runUntil([this] { return world->scenes().activeIndex() == 1; });
    }
};
} // namespace

TEST_F(KestroTest, NoModulesReadyAtOnceAndGameSceneHalfASecondLater) {
    host.strayModules = true;
    start();
    EXPECT_TRUE(ConsentProbe::sawConsent); // start-up ran before the scene's creation handlers
    double initAt = runUntilInitialized();
    // Initialisation is noticed at the end of a frame, and the first frame to end past 0.2 s is
    // the 13th, at 0.203125 s. A timeout would give -1 and stop the test here.
    ASSERT_GT(initAt, 0.2 - 1e-9);
    EXPECT_EQ(fill->fillAmount(), 1.0f);
    double loadAt = runUntilSceneLoaded();
    // Both times are sums of 1/64 steps and 0.5 s is 32 of them, so no rounding enters and no
    // tolerance is needed.
    EXPECT_DOUBLE_EQ(loadAt - initAt, 0.5);
    EXPECT_TRUE(Kestro::IsReady);
    EXPECT_TRUE(journal().empty()); // neither the root nor a grandchild is searched
    EXPECT_EQ(Console::capturedTexts(), (std::vector<std::string>{
                                            "splash script test",
                                            coloured("Ad mediation service initialized"),
                                            coloured("Kestro Created"),
                                            coloured("Kestro Is Ready"),
                                            "setting isready to true",
                                        }));
    ASSERT_TRUE(Kestro::kestroGo);
    // The host is moved out of any scene object's tree and marked to survive, otherwise loading
    // the game scene would destroy it along with the splash.
    EXPECT_EQ(Kestro::kestroGo->transform().parent(), nullptr);
    EXPECT_TRUE(Kestro::kestroGo->survivesSceneLoad());
    EXPECT_EQ(Kestro::kestro.get(), Kestro::kestroGo->getComponent<Kestro>());
}

TEST_F(KestroTest, ThreeModulesOneLateFillTheBarThenLoadTheGame) {
    host.modules = {{"A", Mode::ReportAtOnce}, {"B", Mode::ReportLater, 1.0f}, {"C", Mode::ReportAtOnce}};
    start();
    runUntilInitialized();
    EXPECT_EQ(journal(), (std::vector<std::string>{"init A", "init B", "init C"}));
    // A and C have reported and B is still waiting, so 2 of 3 modules are done. The expected value
    // is that quotient in float precision.
    EXPECT_EQ(fill->fillAmount(), 0.6666667f);
    EXPECT_EQ(Kestro::kestro->initialCount, 3.0f);
    EXPECT_TRUE(Kestro::consentDialogApplicableDetected);
    EXPECT_TRUE(std::all_of(modules.begin(), modules.end(), [](auto* m) { return m->receivedConsent; }));
    double loadAt = runUntilSceneLoaded();
    double sinceInit = loadAt - modules[1]->initializedAt;
    // B reports 1.0 s after its initialisation and the scene follows full readiness by 0.5 s, so
    // 1.5 s is the minimum. The other 0.25 s, or 16 frames, leaves room for waits that end on a
    // frame.
    EXPECT_GE(sinceInit, 1.5);
    EXPECT_LE(sinceInit, 1.75);
    EXPECT_FALSE(fill); // the splash scene is gone
    // The bar itself is gone by now, so this relies on the reading runUntil took in the last frame
    // before the scene changed.
    EXPECT_EQ(lastFill, 1.0f);
    EXPECT_TRUE(Kestro::IsReady);
    EXPECT_TRUE(Kestro::kestroGo); // the host lives on in the game scene
}

TEST_F(KestroTest, WithoutSplashTheReadinessIsLoggedAndNoSceneLoads) {
    host.skipUsingSplashScene = true;
    host.modules = {{"A", Mode::ReportAtOnce}, {"B", Mode::ReportLater, 1.0f}};
    // The host flag and the scene are separate switches: the flag tells the orchestrator not to
    // use a splash, and this one keeps the splash object out of the scene.
    splashInScene = false;
    start();
    runUntilInitialized();
    double readyAt = runUntil([] { return Kestro::IsReady; });
    double sinceInit = readyAt - modules[1]->initializedAt;
    EXPECT_GE(sinceInit, 1.0);
    EXPECT_LE(sinceInit, 1.25);
    // One more second, twice the delay before a scene load on the splash path, so a load that came
    // late would still be noticed.
    for (int i = 0; i < 64; ++i) world->runFrame(kFrame);
    EXPECT_EQ(world->scenes().activeIndex(), 0);
    // A is done and B is not, so the one readiness line shows 1 of 2, or 0.5. The final report
    // gets no such line, only "Kestro Is Ready".
    EXPECT_EQ(Console::capturedTexts(), (std::vector<std::string>{
                                            coloured("Ad mediation service initialized"),
                                            coloured("Kestro Created"),
                                            coloured("Kestro readiness: 0.5"),
                                            coloured("Kestro Is Ready"),
                                            "setting isready to true",
                                        }));
}

TEST_F(KestroTest, FailingAndStrayReportsAreLoggedAndAFailedModuleCountsAsDone) {
    host.modules = {{"A", Mode::Throw}, {"B", Mode::ReportTwice}, {"C", Mode::Never}};
    start();
    runUntilInitialized();
    // 200 frames are just over three seconds, longer than a normal start takes in these tests, so
    // a value unchanged by then is really stuck.
    for (int i = 0; i < 200; ++i) world->runFrame(kFrame);
    EXPECT_EQ(journal(), (std::vector<std::string>{"init A", "init B", "init C"}));
    // A's exception gives two errors: its own text, then a line naming the class, so the module's
    // name appears only in the first. The third comes from B's second report, when B is no longer
    // on the waiting list.
    EXPECT_EQ(Console::capturedTexts(platform::LogLevel::Error),
              (std::vector<std::string>{
                  "fixture module A broke",
                  "A kestro SDK wrapper has failed to initialize properly!: FixtureModule",
                  "Ready kestro is not listed!",
              }));
    // Only C holds up the wait, for good.
    EXPECT_EQ(Kestro::progress, 0.6666667f);
    EXPECT_EQ(fill->fillAmount(), 0.6666667f);
    // The total stays at the number of modules found and does not shrink as they finish, which
    // keeps the share at 2 of 3.
    EXPECT_EQ(Kestro::kestro->initialCount, 3.0f);
    EXPECT_FALSE(Kestro::IsReady);
    EXPECT_EQ(world->scenes().activeIndex(), 0);
}

TEST_F(KestroTest, DisabledLogsSilenceTheOrchestratorAndEveryModule) {
    host.disableKestroLogs = true;
    host.modules = {{"A", Mode::ReportAtOnce}, {"B", Mode::ReportLater, 0.5f}};
    start();
    runUntilInitialized();
    std::vector<float> fills;
    // One reading is taken after each frame in which the bar exists. The frame that loads the game
    // scene has no bar left and adds nothing.
    runUntil([&] {
        if (fill) fills.push_back(fill->fillAmount());
        return world->scenes().activeIndex() == 1;
    });
    // The bar stays as the scene left it until it jumps to full at the end.
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.front(), 0.1f);
    auto firstFull = std::find(fills.begin(), fills.end(), 1.0f);
    // With one of two modules done at first, a bar that followed progress would show 0.5 here. No
    // such step may appear before the first full reading.
    EXPECT_TRUE(std::all_of(fills.begin(), firstFull, [](float f) { return f == 0.1f; }));
    EXPECT_EQ(fills.back(), 1.0f);
    // Each module is silenced right before its own initialisation, not all of them in a first
    // pass, so it cannot log while it initialises.
    EXPECT_EQ(journal(), (std::vector<std::string>{"force A", "init A", "force B", "init B"}));
    // Not one orchestrator line, not even the first report, written as the host is made.
    for (auto& text : Console::capturedTexts())
        EXPECT_EQ(text.find("<color=#00ffff>"), std::string::npos) << text;
    EXPECT_TRUE(Kestro::IsReady);
}

TEST_F(KestroTest, SceneChoiceAfterTheModulesAreReady) {
    // An index of 2 is taken as given, while 0 and -3 both fall back to scene 1, the one after the
    // splash. With the skip flag set the index is ignored and scene 0 stays active.
    struct Case {
        int autoLoadSceneIndex;
        bool skipAutoLoadNextScene;
        int expectedScene;
    } cases[] = {{2, false, 2}, {0, false, 1}, {-3, false, 1}, {2, true, 0}};
    for (auto& c : cases) {
        // The framework calls these two only once around the whole test, so they are repeated by
        // hand to give each case a new world and new orchestrator state. The host settings are not
        // reset by them, which is why both fields are set in each case.
        TearDown();
        SetUp();
        host.autoLoadSceneIndex = c.autoLoadSceneIndex;
        host.skipAutoLoadNextScene = c.skipAutoLoadNextScene;
        start();
        runUntil([] { return Kestro::IsReady; });
        world->runFrame(kFrame);
        EXPECT_EQ(world->scenes().activeIndex(), c.expectedScene) << c.autoLoadSceneIndex;
        if (c.skipAutoLoadNextScene) {
            // Skipping the scene load does not skip the bar: it still runs to full, and the splash
            // scene that holds it is still there.
            EXPECT_EQ(fill->fillAmount(), 1.0f);
        }
    }
}

TEST_F(KestroTest, ExecuteOnInitConfirmedBeforeAndAfterInitialisation) {
    host.modules = {{"A", Mode::ReportAtOnce}};
    std::vector<std::string> calls;
    // Registered before any host exists, so it has to be kept until initialisation is confirmed.
    // The journal size in the text proves the order: "after 1" means module A had been initialised
    // first, and the single entry shows it ran once.
    Kestro::ExecuteOnInitConfirmed([&](bool consent) {
        calls.push_back(std::string(consent ? "true" : "false") + " after " +
                        std::to_string(journal().size()));
    });
    start();
    runUntilInitialized();
    for (int i = 0; i < 10; ++i) world->runFrame(kFrame);
    EXPECT_EQ(calls, std::vector<std::string>{"true after 1"});
    // No frame is run between this call and the check, so the callback must run inside the call
    // itself.
    Kestro::ExecuteOnInitConfirmed([&](bool consent) { calls.push_back(consent ? "at once" : "false"); });
    EXPECT_EQ(calls, (std::vector<std::string>{"true after 1", "at once"}));
    Kestro::ExecuteOnInitConfirmed(nullptr); // nothing to run, nothing breaks
}

TEST_F(KestroTest, MissingHostTemplateIsReportedAndNothingStarts) {
    platform::Resources::clearBuilders();
    // The splash scene must still load, as start() asserts it: a missing template stops the
    // orchestrator but not the application.
    start();
    for (int i = 0; i < 64; ++i) world->runFrame(kFrame);
    EXPECT_FALSE(Kestro::initialized);
    auto lines = Console::captured();
    // Accepts any error that names the template, so its wording can change without breaking the
    // test.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](auto& l) {
        return l.level == platform::LogLevel::Error && l.text.find("KestroSDK") != std::string::npos;
    }));
}
