/*
 * Drives the A/B test panel made from the game's own assets: opening it, stepping through
 * candidates with the arrow buttons and applying the choice. The fixture loads the assets into the
 * World, built() lets a module assign the values, and openPanel() hands the resulting definitions
 * to the panel. A test then clicks the buttons and reads the row texts, the store and the opener's
 * callback. Choices live in the rows until the apply button writes them to the store.
 */
#include <gtest/gtest.h>

#include "ab_fixture.h"
#include "app/setup.h"
#include "framework/abtest/ab_man.h"
#include "framework/abtest/test_ab_controller.h"
#include "platform/assets/asset_directory.h"
#include "platform/core/debug_commands.h"
#include "platform/core/resources.h"
#include "platform/core/settings.h"
#include "platform/core/transform.h"

using namespace KestroSDK;
using namespace ab_fixtures;

namespace {

// The game's panel and row templates around definitions the test makes.
struct ABPanelTest : ABTest {
    // The base class has to run first because it makes the World that the assets are loaded into.
    void SetUp() override {
        ABTest::SetUp();
        app::registerAllComponents();
        ASSERT_TRUE(platform::loadAssets(*world, {CLANWOOD_ASSET_DIR, "", {}}));
        platform::Settings::global().reset(); // the server supplies nothing unless a test says so
    }
    void TearDown() override {
        // Ends the World while the resources provider is still set; only then is the provider
        // removed.
        ABTest::TearDown();
        platform::Resources::setProvider(nullptr);
    }

    TestABController& openPanel(const std::vector<ABKeep>& keeps, std::function<void()> onApplied = {}) {
        platform::Object* made = platform::Resources::instantiate("ABTestPanel");
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_NE(made, nullptr);
        auto* panel = made->getComponent<TestABController>();
        panel->Init(std::move(onApplied), keeps);
        return *panel;
    }
    // The definitions with their values built by the module.
    std::vector<ABKeep> built(std::vector<ABKeep> entries) {
        // Critical hides the lines about assigned values. allSettings() makes the module build
        // them, so the entries copied after it carry their hardAB.
        makeModule(std::move(entries), LogLevel::Critical);
        man->allSettings();
        return man->AB_entries;
    }
    static TestABDataChangeUI& row(TestABController& panel, std::size_t i) { return *panel.modules.at(i); }
    static std::string shown(TestABDataChangeUI& r) { return r.valueText->text; }
};

std::vector<ABDisplayDefinitions> candidates(std::initializer_list<ABDisplayDefinitions> list) {
    return list;
}

} // namespace

// The stored text picks the row's candidate. "x" matches none, which gives index -1 and the
// fallback text; "b" is found at index 1; of two candidates with the value "a" the later one is
// shown.
TEST_F(ABPanelTest, RowsShowEachKeyWithItsStoredCandidateOrThatTheServerWasSilent) {
    setStored("silent", "x");
    setStored("matched", "b");
    setStored("twice", "a");
    auto keeps =
        built({definition("silent", 1, false, candidates({{"a", "Alpha"}, {"b", ""}})),
               definition("matched", 2, false, candidates({{"a", "Alpha"}, {"b", ""}, {"c", "Gamma"}})),
               definition("twice", 3, false, candidates({{"a", "first"}, {"a", "second"}}))});
    TestABController& panel = openPanel(keeps);
    EXPECT_TRUE(panel.root->activeSelf());
    ASSERT_EQ(panel.modules.size(), 3u);
    EXPECT_EQ(row(panel, 0).typeTitleText->text, "silent");
    EXPECT_EQ(shown(row(panel, 0)), "server was silent");
    EXPECT_EQ(row(panel, 0).selectionIndex, -1);
    EXPECT_EQ(shown(row(panel, 1)), "b"); // an empty significance shows the value
    EXPECT_EQ(row(panel, 1).selectionIndex, 1);
    EXPECT_EQ(shown(row(panel, 2)), "second"); // the last match wins
    EXPECT_EQ(row(panel, 0).transform().parent(), &panel.spawnRoot->transform());

    EXPECT_TRUE(row(panel, 0).nextValueButton->click()); // from none to the first candidate
    EXPECT_EQ(shown(row(panel, 0)), "Alpha");
    // Still one listener after the click, so the next press moves the selection by one step only.
    EXPECT_EQ(row(panel, 0).nextValueButton->listenerCount(), 1u);
}

TEST_F(ABPanelTest, TheArrowsWrapBothWaysOverTheCandidates) {
    struct Case {
        int from;
        bool next;
        int to;
    } cases[] = {{2, true, 0}, {0, false, 2}, {1, true, 2}, {1, false, 0}, {-1, false, 0}, {-1, true, 0}};
    auto keeps = built({definition("three", 1, false, candidates({{"1", ""}, {"2", ""}, {"3", ""}}))});
    TestABController& panel = openPanel(keeps);
    TestABDataChangeUI& r = row(panel, 0);
    // With three candidates, next from 2 wraps to 0 and previous from 0 wraps to 2. From -1, where
    // nothing is selected, both arrows go to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.next ? " next" : " previous"));
        r.selectionIndex = c.from;
        EXPECT_TRUE((c.next ? r.nextValueButton : r.prevValueButton)->click());
        EXPECT_EQ(r.selectionIndex, c.to);
        // The candidate values are "1" to "3", so the text is the index plus one.
        EXPECT_EQ(shown(r), std::to_string(c.to + 1));
    }
}

TEST_F(ABPanelTest, ARowWithoutCandidatesStaysAsItIs) {
    auto keeps = built({definition("bare", 1)});
    TestABController& panel = openPanel(keeps);
    TestABDataChangeUI& r = row(panel, 0);
    EXPECT_EQ(shown(r), "server was silent");
    // With no candidates there is no index to move to; the clicks must neither change the -1 nor
    // log an error.
    r.nextValueButton->click();
    r.prevValueButton->click();
    EXPECT_EQ(r.selectionIndex, -1);
    EXPECT_EQ(shown(r), "server was silent");
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(ABPanelTest, ApplyStoresTheChosenValuesHidesThePanelAndTellsTheOpenerOnce) {
    setStored("chosen", "a");
    // "kept" is not among this key's candidates, so its row has no selection and apply has to
    // leave the stored text alone.
    setStored("untouched", "kept");
    auto keeps = built({definition("chosen", 1, false, candidates({{"a", ""}, {"b", ""}})),
                        definition("untouched", 2, false, candidates({{"x", ""}}))});
    int applied = 0;
    TestABController& panel = openPanel(keeps, [&] { ++applied; });
    row(panel, 0).nextValueButton->click();
    EXPECT_EQ(stored("chosen"), "a"); // nothing is stored before apply
    EXPECT_TRUE(panel.applyButton->click());
    EXPECT_EQ(stored("chosen"), "b"); // even for a key that keeps its value
    EXPECT_EQ(stored("untouched"), "kept");
    EXPECT_EQ(ABMan::GetValue_String(key(1)), "b");
    EXPECT_FALSE(panel.root->activeSelf());
    EXPECT_EQ(applied, 1);

    // A second opening adds a second apply handler; the first finds no opener to tell.
    int reopened = 0;
    panel.Init([&] { ++reopened; }, {});
    EXPECT_EQ(reopened, 0); // the rows of the first opening are still there
    panel.applyButton->click();
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(applied, 1);
}

TEST_F(ABPanelTest, AnEmptyListClosesAtOnceAndTellsTheOpener) {
    int applied = 0;
    // The callback already runs inside Init(), so the counter is checked without a click or a
    // frame in between.
    TestABController& panel = openPanel({}, [&] { ++applied; });
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(panel.root->activeSelf());
    EXPECT_TRUE(panel.modules.empty());
}

TEST_F(ABPanelTest, TheModulesDebugCommandOpensThePanelWithItsKeysAndApplies) {
    // Must be set before the module assigns its values; the store has no entry for the key at that
    // point, so the key takes this 20.
    setRemote("shop_exchange_rate", "20");
    platform::Object* host = platform::Resources::instantiate("AB");
    ASSERT_NE(host, nullptr);
    // The fixture's man is pointed at the module of the instantiated object, since makeModule() is
    // not used here.
    man = host->getComponent<ABMan>();
    ASSERT_NE(man, nullptr);
    ASSERT_FALSE(man->AB_entries.empty());
    // The list holds just this one command, and it is there as soon as the AB object is
    // instantiated.
    EXPECT_EQ(platform::DebugCommands::names(), std::vector<std::string>{ABMan::kTestPanelCommand});

    ASSERT_TRUE(platform::DebugCommands::run(ABMan::kTestPanelCommand));
    auto* panel = world->findComponent<TestABController>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->modules.size(), man->allSettings().size());
    TestABDataChangeUI& first = row(*panel, 0);
    EXPECT_EQ(first.typeTitleText->text, "shop_exchange_rate");
    EXPECT_EQ(first.ab->data.value(), "20");
    first.nextValueButton->click();
    // Copied before apply, because the row disappears with the panel. Reading it from the row also
    // keeps the test independent of the candidates in the asset.
    const std::string next = first.keep.displayDefinitions[first.selectionIndex].value;
    platform::DebugCommands::run(ABMan::kTestPanelCommand); // already open: nothing more
    EXPECT_EQ(world->findComponents<TestABController>().size(), 1u);

    // Drops the earlier lines, so that only the one written by apply is left to compare.
    clearLines();
    panel->applyButton->click();
    EXPECT_EQ(stored("shop_exchange_rate"), next);
    EXPECT_EQ(infoLines(), std::vector<std::string>{colored("[AB test] test values applied")});
    // The frame is run before looking for the panel, so that its removal can take effect.
    world->runFrame(1.0f / 60);
    EXPECT_EQ(world->findComponent<TestABController>(true), nullptr); // the panel is gone
}
