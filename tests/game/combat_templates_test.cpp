// The enemy templates as the game scene uses them: a unit and a tower made
// from the asset files under a clan fight real troops through real contacts,
// and the settings' layer matrix lets them meet troops but not the player.
#include "tests/game/battle_fixture.h"

#include "game/combat/register.h"
#include "platform/animation/animator.h"
#include "platform/animation/register_animation.h"
#include "platform/assets/settings_loader.h"
#include "platform/assets/template_library.h"
#include "platform/physics/physics_world.h"
#include "platform/render/shape.h"
#include "platform/ui/register_ui.h"

using namespace platform;
using namespace game;
using game::testing::BattleWorld;

namespace {

class EnemyTemplatesTest : public BattleWorld {
protected:
    // The provider set in SetUp is a pointer to this member, so it must be cleared before the
    // fixture is destroyed.
    TemplateLibrary library;
    EnemyManager* clan = nullptr;

    // The component types are registered before any template is instantiated, since the templates
    // are built from those components. A component newly used in a template needs its registration
    // added here.
    void SetUp() override {
        BattleWorld::SetUp();
        registerPhysicsComponents();
        registerUiComponents();
        registerShapeComponents();
        registerAnimationComponents();
        registerPlayerComponents();
        registerCombatComponents();
        library.addDirectory(std::string(CLANWOOD_ASSET_DIR) + "/templates", "templates");
        Resources::setProvider(&library);
    }
    // The provider is cleared first, so nothing can reach for the library while the base fixture
    // takes the world down or after this fixture is gone.
    void TearDown() override {
        Resources::setProvider(nullptr);
        BattleWorld::TearDown();
    }
    // A clan at (0, 0, 20) with two units from the template and the tower.
    void load() {
        buildBattle([&] {
            Object* o = world.createObject("Clan");
            o->transform().setPosition({0, 0, 20});
            clan = o->addComponent<EnemyManager>();
            // The index is the suffix of the clan's keys in the store, here NUM_TROOPS_ENEMY_7 and
            // NUM_TOWER_ENEMY_7, which the tests read.
            clan->enemylandindex = 7;
            clan->thisnumbershouldbequaltoinitialenemycount = 2;
            // The positions are in world space although a parent is given: the units stand 3 to
            // either side of the clan's centre and the tower 8 beyond it.
            Resources::instantiate("EnemyUnit", {-3, 0, 20}, identityRotation(), &o->transform());
            Resources::instantiate("EnemyUnit", {3, 0, 20}, identityRotation(), &o->transform());
            Resources::instantiate("EnemyTower", {0, 0, 28}, identityRotation(), &o->transform());
            player->enemylands.push_back(clan);
            // With a second clan still standing, losses in the first one can never be the final
            // victory, which would bring more of the game into play than these tests want.
            Object* far = world.createObject("FarClan");
            far->transform().setPosition({60, 0, 60});
            auto* farclan = far->addComponent<EnemyManager>();
            farclan->enemylandindex = 8;
            farclan->thisnumbershouldbequaltoinitialenemycount = 1; // none placed: stays standing
            player->enemylands.push_back(farclan);
        });
        frames(1);
    }
};

TEST_F(EnemyTemplatesTest, TheUnitAndTowerTemplatesHoldWhatTheGameUses) {
    load();
    ASSERT_EQ(clan->enemytroops.size(), 2u);
    EnemyController& unit = *clan->enemytroops[0];
    EXPECT_EQ(layerName(unit.object().layer()), "enemy");
    // The trigger is the volume that lists troops and the solid collider makes the killing
    // contact. With a second collider of either kind, one troop could be reported twice.
    int triggers = 0, solids = 0;
    for (Collider* c : unit.object().getComponents<Collider>()) (c->isTrigger ? triggers : solids) += 1;
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(solids, 1);
    ASSERT_TRUE(unit.anim);
    ASSERT_TRUE(unit.rbd);
    // The code and tests refer to states by name, and a name that is not found gives a negative
    // index, so renaming a state in the asset fails here.
    for (const char* state : {"Idle", "Run", "Fight", "Die"})
        EXPECT_GE(unit.anim->controller()->stateIndex(state), 0) << state;
    ASSERT_TRUE(clan->enemytowers);
    EnemyTower& tower = *clan->enemytowers;
    EXPECT_GE(tower.pieces.size(), 5u);
    // A part breaks off by letting its rigidbodies fall, so a piece without one could not come
    // down.
    for (auto& p : tower.pieces) EXPECT_TRUE(p && !p->rigidbodies.empty());
    ASSERT_TRUE(tower.num);
    EXPECT_EQ(tower.num->text, std::to_string(tower.fullhealth));
}

TEST_F(EnemyTemplatesTest, ATroopWalkingIntoAUnitsVolumeIsChasedAndBothDie) {
    load();
    troopCtrl* troop = army(2)[0];
    // Without a player to follow the troop stays where it is put, so the meeting is the unit's
    // doing.
    troop->player = nullptr;
    troop->transform().setPosition({-3, 0.1f, 16.5f}); // inside the first unit's volume
    Ref<EnemyController> unit = clan->enemytroops[0];
    frames(2);
    EXPECT_EQ(unit->troopsinrange.size(), 1u);
    // The whole run is 122 frames, or 2.44 s, which is less than the three seconds the dead
    // remain, so the plain troop pointer can still be read below.
    frames(120);
    EXPECT_TRUE(unit->dead);
    EXPECT_TRUE(troop->dead);
    EXPECT_EQ(store().getInt("NUM_TROOPS_ENEMY_7"), 1);
    EXPECT_EQ(store().getInt("NUM_TROOPS"), 1);
}

TEST_F(EnemyTemplatesTest, ATroopPushedIntoTheTowerTakesOnePoint) {
    load();
    troopCtrl* troop = army(2)[0];
    troop->player = nullptr;
    troop->transform().setPosition({0, 0.1f, 25.5f}); // south of the tower, out of the units' reach
    // The push is renewed each frame and stops with the death; the limit of 120 frames ends the
    // test if the troop never reaches the tower.
    for (int i = 0; i < 120 && !troop->dead; ++i) {
        troop->object().getComponent<Rigidbody>()->addForce({0, 0, 10});
        frames(1);
    }
    EXPECT_TRUE(troop->dead);
    // The default of -1 tells a key that was never written from a tower whose stored health is 0.
    EXPECT_EQ(store().getInt("NUM_TOWER_ENEMY_7", -1), clan->enemytowers->fullhealth - 1);
}

// The settings are global to the process, so they are reset before loading, to start from a known
// state, and again at the end, so that later tests do not inherit this layer matrix. The world is
// made after loading so that its physics sees the loaded matrix.
TEST(EnemyLayers, UnitsAndTowersMeetTroopsAndTheGroundButNotThePlayer) {
    Settings::global().reset();
    ASSERT_TRUE(loadSettings(Settings::global(), CLANWOOD_ASSET_DIR, ""));
    World world;
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    const int enemy = layerFromName("enemy");
    EXPECT_TRUE(physics.layersCollide(enemy, layerFromName("playertroop")));
    EXPECT_TRUE(physics.layersCollide(enemy, layerFromName("ground")));
    EXPECT_FALSE(physics.layersCollide(enemy, layerFromName("Player")));
    EXPECT_FALSE(physics.layersCollide(enemy, enemy));
    EXPECT_TRUE(physics.layersCollide(layerFromName("Player"), layerFromName("playertroop")));
    Settings::global().reset();
}

} // namespace
