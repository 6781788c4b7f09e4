// The building and panel templates as the game scene uses them: they load
// through the asset layer, their references resolve, the panels register and
// hide, and a player standing still in the shop site builds it through real
// trigger contacts, then trades at its panel.
#include <string>

#include "buildings_fixture.h"
#include "game/buildings/combatpanelctrl.h"
#include "game/buildings/sawmilling.h"
#include "game/buildings/shoppable.h"
#include "game/buildings/upgradecenter.h"
#include "game/buildings/upgradeuictrl.h"
#include "platform/assets/scene_loader.h"
#include "platform/assets/template_library.h"
#include "platform/core/format.h"
#include "platform/core/resources.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/shape.h"
#include "platform/ui/register_ui.h"

using namespace buildings_test;

namespace {

// Five sites and panels side by side, as the game scene places them, and a
// still player with a kinematic body, standing in the shop site.
constexpr const char* kScene = R"({
  "objects": [
    { "template": "ShopSite", "position": [0, 0, 0] },
    { "template": "SawmillSite", "position": [20, 0, 0] },
    { "template": "UpgradeCentreSite", "position": [40, 0, 0] },
    { "template": "PurchasePanel" },
    { "template": "MessagePanel" }
  ]
})";

class TemplatesTest : public BuildingsWorld {
protected:
    platform::TemplateLibrary library;

    void SetUp() override {
        BuildingsWorld::SetUp();
        platform::registerUiComponents();
        platform::registerPhysicsComponents();
        platform::registerShapeComponents();
        library.addDirectory(std::string(CLANWOOD_ASSET_DIR) + "/templates", "templates");
        platform::Resources::setProvider(&library);
        platform::Resources::registerBuilder("Coin", [](platform::World& w, platform::Transform* parent) {
            return w.createObject("Coin", parent);
        });
    }
    void TearDown() override {
        platform::Resources::clearBuilders();
        platform::Resources::setProvider(nullptr);
        BuildingsWorld::TearDown();
    }
    void loadScene(float wood) {
        setWood(wood);
        load([&](platform::World& w) {
            ASSERT_TRUE(platform::loadSceneText(w, kScene, "buildings scene", &library));
            // The player's body: a kinematic capsule on the layer "Player", in the shop site.
            auto* body = player->object().addComponent<platform::Rigidbody>();
            body->isKinematic = true;
            body->useGravity = false;
            player->object().addComponent<platform::CapsuleCollider>();
            // The fixture's second body collider is a "cone": inside the site too, but it must not pay.
            playerBody->object().setTag("cone");
            player->object().transform().setPosition({0, 1, 0});
        });
        ASSERT_TRUE(shop = world->findComponent<game::Shoppable>(true));
    }
    void runSeconds(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) world->runFrame(1.0f / 60);
    }
    game::Shoppable* shop = nullptr;
};

TEST_F(TemplatesTest, SitesAndPanelsLoadWithEveryReferenceSet) {
    loadScene(0);
    EXPECT_TRUE(platform::Console::capturedTexts().empty()) << platform::Console::capturedTexts().front();
    auto* mill = world->findComponent<game::Sawmilling>(true);
    auto* centre = world->findComponent<game::UpgradeCenter>(true);
    ASSERT_TRUE(mill && centre);
    EXPECT_EQ(game::UpgradeCenter::instance.get(), centre);
    EXPECT_NE(shop->costindex, mill->costindex);
    EXPECT_NE(mill->costindex, centre->costindex);

    for (game::Buildable* site : std::initializer_list<game::Buildable*>{shop, mill, centre}) {
        SCOPED_TRACE(site->object().name());
        EXPECT_FALSE(site->unlocked);
        ASSERT_EQ(site->buildparts.size(), 1u);
        EXPECT_FALSE(site->buildparts[0]->activeSelf());
        EXPECT_EQ(labelText(site->unlockremaining), platform::formatF0(site->buildcost));
        EXPECT_FALSE(labelShown(site->pplremaining)) << "no workers owed";
    }
    EXPECT_TRUE(shop->sinngle && shop->total && shop->totalwood && shop->totalgold && shop->smolwood &&
                shop->smolgold && shop->exchangepanel);
    EXPECT_FALSE(shop->exchangepanel->activeSelf());
    EXPECT_TRUE(centre->woodtoolupgradebutton && centre->foodtoolupgradebutton &&
                centre->woodtoolupgradetext && centre->foodtoolupgradetext &&
                centre->woodtoolupgradebuttontext && centre->foodtoolupgradebuttontext &&
                centre->upgradepanel);
    EXPECT_EQ(labelText(centre->woodtoolupgradetext), "Current Level 1");

    auto* purchase = game::UpgradeUICTRL::instance.get();
    auto* message = game::CombatPanelCTRL::instance.get();
    ASSERT_TRUE(purchase && message);
    EXPECT_FALSE(purchase->object().activeSelf());
    EXPECT_FALSE(message->object().activeSelf());
    EXPECT_TRUE(purchase->upgradebutton && purchase->upgradetext && purchase->buttontext &&
                purchase->titletext);
    EXPECT_TRUE(message->upgradebutton && message->upgradetext && message->buttontext && message->titletext);
}

TEST_F(TemplatesTest, StandingStillInTheShopSiteBuildsItAndOpensTheExchange) {
    loadScene(60);
    runSeconds(1); // 25 wood a second
    EXPECT_FALSE(shop->unlocked);
    EXPECT_NEAR(shop->costremaining(), 25, 0.5f);
    runSeconds(1.2f);
    ASSERT_TRUE(shop->unlocked);
    EXPECT_NEAR(wood(), 10, 1e-3f);
    EXPECT_FALSE(world->find("ShopSite/Site")->activeSelf());
    EXPECT_TRUE(world->find("ShopSite/Building")->activeSelf());

    // The panel opens on the next entry into the finished shop.
    player->object().transform().setPosition({0, 1, 30});
    runSeconds(0.1f);
    player->object().transform().setPosition({0, 1, 0});
    runSeconds(0.1f);
    ASSERT_TRUE(shop->exchangepanel->activeSelf());
    EXPECT_EQ(labelText(shop->totalgold), "1");
    click(shop->total);
    EXPECT_FLOAT_EQ(gold(), 1);
    EXPECT_NEAR(wood(), 0, 1e-3f);
    EXPECT_FALSE(shop->exchangepanel->activeSelf());
}

} // namespace
