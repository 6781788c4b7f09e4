// The settings panel in the real game scene: the HUD's gear opens it and
// pauses the game (no fixed step, nothing paid or drained) until Resume; the
// switches are stored and read back after a restart; New game resets the
// game as the victory does and keeps the consent choices and the switches.
#include <gtest/gtest.h>

#include "game/player/playermovectrl.h"
#include "game/progression/playersettings.h"
#include "game/progression/settingspanelcontroller.h"
#include "game/progression/tutorialcontroller.h"
#include "platform/core/game_pause.h"
#include "platform/core/haptics.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "tests/game/game_run.h"

using game::PLayerMoveCtrl;
using game::SettingsPanelController;
using game::testing::freshDataDir;
using game::testing::GameRun;

namespace {

// Finds a control by its path and clicks it as a button or else as a toggle, expecting the click
// to be accepted. The ASSERT leaves only this helper, so after a missing object the test itself
// still goes on with its next line.
void click(GameRun& run, const char* path) {
    platform::Object* o = run.world().find(path);
    ASSERT_NE(o, nullptr) << path;
    if (auto* b = o->getComponent<platform::Button>())
        EXPECT_TRUE(b->click()) << path;
    else if (auto* t = o->getComponent<platform::Toggle>())
        EXPECT_TRUE(t->click()) << path;
    else
        ADD_FAILURE() << path << " is no control";
}

// The argument true includes inactive objects, so the controller is found while the panel is
// closed as well.
SettingsPanelController& panel(GameRun& run) {
    return *run.world().findComponent<SettingsPanelController>(true);
}

// Each switch sits in a row named after it: "Sound" gives SettingsPanel/Panel/Card/SoundRow/Sound.
bool toggleOn(GameRun& run, const char* name) {
    const std::string path = std::string("SettingsPanel/Panel/Card/") + name + "Row/" + name;
    return run.world().find(path)->getComponent<platform::Toggle>()->isOn();
}

constexpr const char* kGear = "HUD/SettingsButton";

// Standing on a plot's pad or in a site with the means to pay: nothing flows
// while the panel is open, and the flow starts again after Resume.
TEST(SettingsPanel, WhileOpenNothingMovesOrIsPaidAndResumeGoesOn) {
    // The tutorial step decides what stands in the scene: the first plot is revealed from step 3
    // and the shop site from step 1. With an earlier step there would be nothing to pay for at
    // that spot.
    struct Case {
        const char* what;
        int tutorialStep;
        platform::Vec3 standAt;
        const char* pool;
    } cases[] = {
        {"a plot draining gold", 3, {-3, 0, -8}, "GOLD"},
        {"a site draining wood", 1, {-9, 0, -2}, "WOOD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run(freshDataDir("settings_pause"));
        game::TutorialController::settutorialstate(c.tutorialStep);
        // The pool is filled before the load, so the player has the means to pay from the start.
        GameRun::store().setFloat(c.pool, 40);
        ASSERT_TRUE(run.load());
        run.frames(2);
        auto* player = PLayerMoveCtrl::instance.get();
        ASSERT_NE(player, nullptr);

        click(run, kGear);
        EXPECT_TRUE(panel(run).isOpen());
        // heldFor() asks about the panel's own hold on the pause; paused(), used after Resume,
        // asks whether the game is paused at all.
        EXPECT_TRUE(run.world().system<platform::GamePause>().heldFor("settings"));
        // The player is moved only once the game is paused. Moved earlier, the pool could lose
        // some of its 40 before the panel opens.
        player->transform().setPosition(c.standAt);
        const double gameTime = run.world().clock().time();
        // Frames still run during the pause, but the game clock must not advance, hence the exact
        // comparison of the times.
        run.frames(120);
        EXPECT_FLOAT_EQ(GameRun::store().getFloat(c.pool), 40);
        EXPECT_DOUBLE_EQ(run.world().clock().time(), gameTime);
        EXPECT_EQ(player->transform().position(), c.standAt);

        click(run, "SettingsPanel/Panel/Card/Resume");
        EXPECT_FALSE(panel(run).isOpen());
        EXPECT_FALSE(run.world().system<platform::GamePause>().paused());
        run.frames(120);
        // Only a drop below 40 is asked for, so the test does not depend on how fast a site or
        // plot drains.
        EXPECT_LT(GameRun::store().getFloat(c.pool), 40);
        EXPECT_GT(run.world().clock().time(), gameTime);
    }
}

TEST(SettingsPanel, TheSwitchesAreStoredAndReadBackAfterARestart) {
    const std::string dir = freshDataDir("settings_switches");
    {
        GameRun run(dir);
        ASSERT_TRUE(run.load());
        run.frames(2);
        // The default of -1 tells a missing entry from a stored 0 or 1: the first start must
        // really have written each switch as on.
        for (auto key : game::kPlayerSwitchKeys) EXPECT_EQ(GameRun::store().getInt(key, -1), 1) << key;
        click(run, kGear);
        EXPECT_TRUE(toggleOn(run, "Sound"));
        // No vibration on this platform: its switch is not offered.
        EXPECT_FALSE(run.world().find("SettingsPanel/Panel/Card/VibrationRow")->activeSelf());
        // Sound is clicked once and goes from 1 to 0; Music is clicked twice and comes back to 1,
        // so both directions are stored.
        click(run, "SettingsPanel/Panel/Card/SoundRow/Sound");
        click(run, "SettingsPanel/Panel/Card/MusicRow/Music");
        click(run, "SettingsPanel/Panel/Card/MusicRow/Music");
        EXPECT_EQ(GameRun::store().getInt(game::kSoundOnKey), 0);
        EXPECT_EQ(GameRun::store().getInt(game::kMusicOnKey), 1);
        run.frames(1); // the window closes with the panel open
    }
    GameRun run(dir);
    // A device that does nothing is enough for vibration to count as available. It is set before
    // the load so that the row is offered this time.
    run.world().system<platform::Haptics>().setDevice([](platform::HapticKind) {});
    ASSERT_TRUE(run.load());
    run.frames(2);
    // The last run ended with the panel open and the game paused, and neither may carry over into
    // the new start.
    EXPECT_FALSE(run.world().system<platform::GamePause>().paused());
    EXPECT_FALSE(panel(run).isOpen());
    click(run, kGear);
    EXPECT_FALSE(toggleOn(run, "Sound"));
    EXPECT_TRUE(toggleOn(run, "Music"));
    EXPECT_TRUE(run.world().find("SettingsPanel/Panel/Card/VibrationRow")->activeSelf());
    EXPECT_TRUE(toggleOn(run, "Vibration"));
    // Showing the stored state writes nothing new.
    EXPECT_EQ(GameRun::store().getInt(game::kSoundOnKey), 0);
}

TEST(SettingsPanel, NewGameAsksThenResetsAndKeepsTheConsentChoicesAndTheSwitches) {
    GameRun run(freshDataDir("settings_newgame"));
    auto& store = GameRun::store();
    // The values mix 0 and 1, so a reset that wrote the same value to all of these keys would be
    // noticed.
    const std::pair<const char*, int> kept[] = {
        {"GDPR_ANALYTICS_STATE", 1},
        {"GDPR_ADS_STATE", 0},
        {"GDPR_CHOICE_CONFIRMED", 1},
        {"SOUND_ON", 0},
        {"MUSIC_ON", 0},
        {"VIBRATION_ON", 1},
    };
    for (auto [key, value] : kept) store.setInt(key, value);
    store.setFloat("WOOD", 77);
    store.setFloat("GOLD", 9);
    ASSERT_TRUE(run.load());
    run.frames(2);
    // This is a Ref and not a plain pointer because it turns false once its object is destroyed,
    // which is how the reload is proved below.
    platform::Ref<PLayerMoveCtrl> before = PLayerMoveCtrl::instance;

    click(run, kGear);
    click(run, "SettingsPanel/Panel/Card/NewGame");
    auto* question = run.world().find("SettingsPanel/Confirm/Card/Question")->getComponent<platform::Label>();
    EXPECT_TRUE(question->object().activeInHierarchy());
    EXPECT_EQ(question->text, "Start a new game? Your progress will be lost.");
    // No must lead back to the open settings panel and leave the wood untouched.
    click(run, "SettingsPanel/Confirm/Card/No");
    EXPECT_TRUE(run.world().find("SettingsPanel/Panel")->activeSelf());
    EXPECT_FLOAT_EQ(store.getFloat("WOOD"), 77);

    click(run, "SettingsPanel/Panel/Card/NewGame");
    click(run, "SettingsPanel/Confirm/Card/Yes");
    // The reload is given a few frames to take place before the new scene is examined.
    run.frames(3);
    // With -1 as the default, a result of 0 means that the amount was written as zero and not
    // merely removed.
    EXPECT_FLOAT_EQ(store.getFloat("WOOD", -1), 0);
    EXPECT_FLOAT_EQ(store.getFloat("GOLD", -1), 0);
    for (auto [key, value] : kept) EXPECT_EQ(store.getInt(key, -1), value) << key;
    EXPECT_FALSE(before); // the scene was reloaded
    ASSERT_TRUE(PLayerMoveCtrl::instance);
    EXPECT_FALSE(run.world().system<platform::GamePause>().paused());
    EXPECT_FALSE(panel(run).isOpen());
}

} // namespace
