// Level reports: game start at start-up, the level and attempt counters in the
// store, what each report names, and the plots that report a won level.
#include <string>
#include <vector>

#include "land_fixture.h"

using namespace buildings_test;

namespace {

class AnalyticsTest : public LandWorld {};

TEST_F(AnalyticsTest, TwoDefeatsThenAPlotReportTheAttemptJustPlayed) {
    load([&](platform::World& w) { addReporters(w); });
    ASSERT_EQ(game::Analytics::instance.get(), analytics);
    EXPECT_EQ(reports(), std::vector<std::string>{"gameStart"});
    platform::Console::clearCaptured();

    analytics->levelfailed();
    analytics->levelfailed();
    analytics->levelwin();
    EXPECT_EQ(reports(),
              (std::vector<std::string>{"levelFail level=1, attempt=1", "levelFail level=1, attempt=2",
                                        "levelComplete level=1, attempt=3"}));
    EXPECT_EQ(store().getInt("ANALYTICS_LEVEL_NUM", -1), 2);
    EXPECT_EQ(store().getInt("ANALYTICS_ATTEMPT_NUM", -1), 1);
    EXPECT_EQ(analytics->levelnumber(), 2);

    // Straight through the store: a value written there is what the next report names.
    store().setInt("ANALYTICS_ATTEMPT_NUM", 5);
    platform::Console::clearCaptured();
    analytics->levelfailed();
    EXPECT_EQ(reports(), std::vector<std::string>{"levelFail level=2, attempt=5"});
    EXPECT_EQ(analytics->attemptnumber(), 6);
}

TEST_F(AnalyticsTest, TwoPlotsInARowReportLevelsOneAndTwo) {
    setGold(100);
    game::LandPiece *first = nullptr, *second = nullptr;
    load([&](platform::World& w) {
        addReporters(w);
        first = makePlot(w, 1, 50, 1);
        second = makePlot(w, 2, 50, 2);
    });
    platform::Console::clearCaptured();
    first->onTriggerStay(*playerBody);
    for (int i = 0; i < 2; ++i) second->onTriggerStay(*playerBody);
    EXPECT_EQ(reports(), (std::vector<std::string>{"levelComplete level=1, attempt=1",
                                                   "levelComplete level=2, attempt=1"}));

    // The counters carry on across restarts and are not part of the game reset.
    player->resetvariables();
    platform::Console::clearCaptured();
    load([&](platform::World& w) { addReporters(w); });
    analytics->levelfailed();
    EXPECT_EQ(reports(), (std::vector<std::string>{"gameStart", "levelFail level=3, attempt=1"}));
}

} // namespace
