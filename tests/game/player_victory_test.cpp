// The end of the game: the last clan's defeat resets progress at once and
// shows the win panel, whose button resets again and reloads the scene.
#include "tests/game/player_fixture.h"

#include "game/buildings/combatpanelctrl.h"
#include "game/combat/enemymanager.h"
#include "platform/ui/selectable.h"

using namespace platform;
using namespace game;
using game::testing::PlayerWorld;

namespace {

class VictoryTest : public PlayerWorld {
  protected:
    // A scene made in code: the fixture's player, two clans and the message panel.
    void SetUp() override {
        PlayerWorld::SetUp();
        world.scenes().setBuildList(
            {{"game", [this](World& w) {
                  build([&](PLayerMoveCtrl& p) {
                      for (const char* name : {"ClanA", "ClanB"})
                          p.enemylands.push_back(w.createObject(name)->addComponent<EnemyManager>());
                      Object* panel = w.createObject("MessagePanel");
                      auto* ctrl = panel->addComponent<CombatPanelCTRL>();
                      ctrl->titletext = makeLabel("Title");
                      ctrl->upgradebutton = w.createObject("Next")->addComponent<Button>();
                  });
                  return true;
              }}});
        ASSERT_TRUE(world.loadFirstScene(0));
        frames(1);
    }
    EnemyManager* clan(const char* name) { return world.find(name)->getComponent<EnemyManager>(); }
};

TEST_F(VictoryTest, LastClanResetsAtOnceAndTheButtonResetsAgainAndReloads) {
    store().setFloat("WOOD", 40);
    store().setFloat("GOLD", 12);
    Console::clearCaptured();

    player->enemydefeated(clan("ClanA"));
    player->enemydefeated(clan("ClanA")); // already gone: the count stays
    EXPECT_FLOAT_EQ(store().getFloat("WOOD"), 40);
    EXPECT_FALSE(CombatPanelCTRL::instance->object().activeSelf());

    player->enemydefeated(clan("ClanB"));
    EXPECT_EQ(Console::capturedTexts(),
              (std::vector<std::string>{"enemy clans remaining = 1", "enemy clans remaining = 1",
                                        "enemy clans remaining = 0"}));
    EXPECT_FLOAT_EQ(store().getFloat("WOOD", -1), 0); // before the panel is pressed
    EXPECT_FLOAT_EQ(store().getFloat("GOLD", -1), 0);
    CombatPanelCTRL* panel = CombatPanelCTRL::instance.get();
    EXPECT_TRUE(panel->object().activeSelf());
    EXPECT_EQ(panel->titletext->text, "YOU WIN");

    store().setFloat("WOOD", 5); // earned while the panel shows
    Ref<PLayerMoveCtrl> old = player;
    panel->upgradebutton->click();
    EXPECT_FLOAT_EQ(store().getFloat("WOOD", -1), 0);
    frames(1);
    EXPECT_FALSE(old); // the scene was loaded again
    EXPECT_TRUE(PLayerMoveCtrl::instance);
    EXPECT_EQ(PLayerMoveCtrl::instance->enemylands.size(), 2u);
}

} // namespace
