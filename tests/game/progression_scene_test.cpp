// The tutorial in the real game scene: a fresh game shows the first hint and
// keeps the shop and the three tutorial plots hidden behind their blockers;
// a finished tutorial shows no hint and the whole world from the first frame.
#include <gtest/gtest.h>

#include "game/progression/tutorialcontroller.h"
#include "platform/core/console.h"
#include "platform/core/object.h"
#include "tests/game/game_run.h"

using game::TutorialController;
using game::testing::freshDataDir;
using game::testing::GameRun;

namespace {

// An empty reference counts as not shown, and so does an active object below an inactive parent.
bool shown(const platform::Ref<platform::Object>& o) {
    return o && o->activeInHierarchy();
}

TEST(TutorialScene, AFreshGameShowsTheFirstHintAndHidesWhatComesLater) {
    GameRun run(freshDataDir("tutorial_fresh"));
    ASSERT_TRUE(run.load());
    run.frames(2);
    auto* t = TutorialController::instance.get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TutorialController::tutorialstate(), 0);
    // Hints are numbered from 0 like the steps, so at step 0 exactly hint 0 may show.
    for (int step = 0; step < 8; ++step) EXPECT_EQ(shown(t->hint(step)), step == 0) << step;
    EXPECT_FALSE(shown(t->tutfin));
    for (auto* hidden : {&t->shop, &t->firstland, &t->secondland, &t->thirdland}) {
        // The reference is checked first, since shown() is also false for an empty one and the
        // next check would then pass without an object.
        ASSERT_TRUE(*hidden);
        EXPECT_FALSE(shown(*hidden)) << (*hidden)->path();
    }
    for (auto* blocker : {&t->firstlandblocker, &t->secondlandblocker, &t->thirdlandblocker}) {
        ASSERT_TRUE(*blocker);
        EXPECT_TRUE(shown(*blocker)) << (*blocker)->path();
    }
    // The two lists are opposites: the first stays hidden until the tutorial is finished, the
    // second stands in its place until then.
    for (auto& o : t->restunlockables) EXPECT_FALSE(shown(o)) << o->path();
    for (auto& o : t->restlockables) EXPECT_TRUE(shown(o)) << o->path();
}

TEST(TutorialScene, AFinishedTutorialShowsNoHintAndTheWholeWorld) {
    const std::string dir = freshDataDir("tutorial_finished");
    {
        // This run only stores step 8 in the folder and ends with the block. The second run opens
        // the same folder, as a restarted game would.
        GameRun first(dir);
        TutorialController::settutorialstate(8);
    }
    GameRun run(dir);
    ASSERT_TRUE(run.load());
    // A single frame is enough, because a finished tutorial must not flash its hints or blockers
    // first.
    run.frames(1);
    auto* t = TutorialController::instance.get();
    ASSERT_NE(t, nullptr);
    for (int step = 0; step < 8; ++step) EXPECT_FALSE(shown(t->hint(step))) << step;
    for (auto* o : {&t->shop, &t->firstland, &t->secondland, &t->thirdland}) EXPECT_TRUE(shown(*o));
    for (auto* o : {&t->firstlandblocker, &t->secondlandblocker, &t->thirdlandblocker})
        EXPECT_FALSE(shown(*o));
    for (auto& o : t->restunlockables) EXPECT_TRUE(shown(o)) << o->path();
    for (auto& o : t->restlockables) EXPECT_FALSE(shown(o)) << o->path();
}

} // namespace
