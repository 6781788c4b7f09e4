// The upgrade centre's prices, levels and yields, and the purchase and message panels.
#include <string>
#include <vector>

#include "buildings_fixture.h"
#include "game/buildings/buildable.h"
#include "game/buildings/combatpanelctrl.h"
#include "game/buildings/upgradecenter.h"
#include "game/buildings/upgradeuictrl.h"
#include "platform/assets/scene_checks.h"
#include "platform/core/format.h"
#include "platform/ui/rect_transform.h"

using namespace buildings_test;
using game::UpgradeCenter;
using platform::Ref;

namespace {

// Pins the price formula bit for bit. The factor is multiplied in single precision, so computing
// in double or rounding on the way could change the third price.
TEST(UpgradePrices, GrowBySinglePrecisionProducts) {
    // Built without a world or start-up, as only the field defaults and a static function are
    // used.
    UpgradeCenter centre; // initial values: 500 × 1.6^level
    const float expected[] = {500, 800, 1280.0001f, 2048};
    const char* shown[] = {"500", "800", "1280", "2048"};
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        const float price =
            centre.woodupgradecost * UpgradeCenter::intpow(centre.woodupgradecostfactor, level);
        // EXPECT_FLOAT_EQ would not do here: 1280.0001 is the float right next to 1280 and would
        // pass as equal.
        EXPECT_EQ(price, expected[level]); // exact: the third is 1280.0001, not 1280
        // The label text drops the excess, so a shown price of 1280 stands for a slightly higher
        // real one.
        EXPECT_EQ(platform::formatF0(price), shown[level]);
    }
    // A negative exponent gives 1 and not a fraction, so a price can never fall below its base
    // cost.
    EXPECT_EQ(UpgradeCenter::intpow(1.6f, -2), 1.0f);
    EXPECT_EQ(UpgradeCenter::intpow(1.6f, 0), 1.0f);
    EXPECT_EQ(UpgradeCenter::intpow(1.6f, 1), 1.6f);
}

// Drives one centre through its trigger handlers and its buttons, with the labels serving as the
// visible result.
class UpgradeTest : public BuildingsWorld {
protected:
    UpgradeCenter* centre = nullptr;
    Ref<platform::Object> panel;

    // Returns with the panel already open, because the player's entry is sent at the end. Levels
    // left in the store carry over unless the test clears it first.
    void loadCentre(float wood) {
        setWood(wood);
        load([&](platform::World& w) {
            auto* o = w.createObject("UpgradeCentre");
            centre = o->addComponent<UpgradeCenter>();
            // No cost is set, and the entry below opens the panel at once, so the centre counts as
            // built from the start.
            centre->costindex = 2;
            auto* p = w.createObject("UpgradePanel", &o->transform());
            // Hidden at first, so that a visible panel after loading can only come from the entry.
            p->setActive(false);
            panel = p;
            centre->upgradepanel = panel;
            centre->woodtoolupgradebutton = makeButton(w, "WoodButton", &p->transform());
            centre->foodtoolupgradebutton = makeButton(w, "FoodButton", &p->transform());
            centre->woodtoolupgradetext = makeLabel(w, "WoodLevel", &p->transform());
            centre->foodtoolupgradetext = makeLabel(w, "FoodLevel", &p->transform());
            centre->woodtoolupgradebuttontext = makeLabel(w, "WoodPrice", &p->transform());
            centre->foodtoolupgradebuttontext = makeLabel(w, "FoodPrice", &p->transform());
        });
        // Tests load more than once, and the shared instance must follow to the newest centre each
        // time.
        ASSERT_EQ(UpgradeCenter::instance.get(), centre);
        centre->onTriggerEnter(*playerBody);
    }
};

TEST_F(UpgradeTest, FreshGameShowsLevelOneAndThePrices) {
    loadCentre(0);
    EXPECT_TRUE(panel->activeSelf());
    // Levels are stored from 0 but shown from 1, and the price shown is that of the next upgrade:
    // 500 × 1.6^0 = 500.
    EXPECT_EQ(labelText(centre->woodtoolupgradetext), "Current Level 1");
    EXPECT_EQ(labelText(centre->foodtoolupgradetext), "Current Level 1");
    EXPECT_EQ(labelText(centre->woodtoolupgradebuttontext), "500");
    EXPECT_EQ(labelText(centre->foodtoolupgradebuttontext), "500");
    centre->onTriggerExit(*playerBody);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(UpgradeTest, AnUpgradeNeedsStrictlyMoreWoodThanItsPrice) {
    struct Case {
        float wood;
        bool bought;
        float woodAfter;
    };
    // Having exactly 500 is not enough. With 501 the upgrade is bought and 1 wood remains.
    for (const Case& c : {Case{500, false, 500}, Case{501, true, 1}}) {
        SCOPED_TRACE(c.wood);
        // Clears the stored level, so that each case starts from level 1 and a price of 500.
        store().removeAll();
        loadCentre(c.wood);
        EXPECT_EQ(interactable(centre->woodtoolupgradebutton), c.bought);
        // Called directly instead of through the button, so with 500 wood the method itself has to
        // refuse.
        centre->increasetoolevel(); // the check is repeated behind the button
        EXPECT_EQ(centre->woodchoppingindex(), c.bought ? 1 : 0);
        EXPECT_FLOAT_EQ(wood(), c.woodAfter);
        EXPECT_EQ(labelText(centre->woodtoolupgradetext), c.bought ? "Current Level 2" : "Current Level 1");
        EXPECT_EQ(labelText(centre->woodtoolupgradebuttontext), c.bought ? "800" : "500");
    }
}

// The pool is written directly: the wood label shows the new amount, without a hop.
TEST_F(UpgradeTest, ThePurchaseShowsTheNewWoodOnTheLabelWithoutAHop) {
    // 2000 wood covers the first price of 500 and leaves an amount that is easy to tell apart on
    // the label.
    loadCentre(2000);
    auto* labelObject = world->createObject("WoodLabel");
    auto* rect = labelObject->addComponent<platform::RectTransform>();
    auto* label = labelObject->addComponent<platform::Label>();
    // Here the player's wood member is the label, not the amount. The fixture's wood() reads the
    // amount.
    player->wood = label;
    // A change of 0 leaves the amount alone but writes it on the label and starts a hop, which has
    // to finish before the purchase is watched.
    player->woodResourceCtrl(0);
    ASSERT_EQ(label->text, "2000");
    for (int i = 0; i < 120; ++i) world->runFrame(1.0f / 60); // that hop is over
    click(centre->woodtoolupgradebutton);
    EXPECT_FLOAT_EQ(wood(), 1500);
    // No frame has run since the click, so the purchase itself must have updated the text.
    EXPECT_EQ(label->text, "1500");
    for (int i = 0; i < 10; ++i) {
        world->runFrame(1.0f / 60);
        // Checked after every frame, since a hop could rise and be back at 0 by the end.
        EXPECT_EQ(rect->anchoredPosition.y, 0);
    }
}

TEST_F(UpgradeTest, YieldsFollowTheLevels) {
    loadCentre(5000);
    click(centre->woodtoolupgradebutton);
    click(centre->woodtoolupgradebutton); // 500 + 800
    // 5000 - 500 - 800 leaves 3700. Two levels add 2 to each wood yield: 5 becomes 7 for the
    // player and 1 becomes 3 for a worker, while food stays at its base.
    EXPECT_FLOAT_EQ(wood(), 3700);
    EXPECT_FLOAT_EQ(centre->currentwoodperhit(), 7);
    EXPECT_FLOAT_EQ(centre->workercurrentwoodperhit(), 3);
    EXPECT_FLOAT_EQ(centre->currentfoodperhit(), 5);
    EXPECT_FLOAT_EQ(centre->workercurrentfoodperhit(), 1);

    click(centre->foodtoolupgradebutton);
    EXPECT_FLOAT_EQ(centre->currentfoodperhit(), 6);
    EXPECT_FLOAT_EQ(centre->workercurrentfoodperhit(), 2);
    EXPECT_FLOAT_EQ(centre->currentwoodperhit(), 7);
    EXPECT_EQ(labelText(centre->foodtoolupgradebuttontext), "800");
    // Each tool has its own price: two wood upgrades give 500 × 1.6^2 = 1280, one food upgrade
    // gives 800.
    EXPECT_EQ(labelText(centre->woodtoolupgradebuttontext), "1280");

    // Persisted: a new run starts at the same levels; a reset brings both back to level 1.
    loadCentre(0);
    EXPECT_FLOAT_EQ(centre->currentwoodperhit(), 7);
    player->resetvariables.invoke();
    // The labels and the yield are read straight after these two calls, with no new entry in
    // between to refresh them.
    centre->resetvalues();
    EXPECT_EQ(labelText(centre->woodtoolupgradetext), "Current Level 1");
    EXPECT_EQ(labelText(centre->foodtoolupgradetext), "Current Level 1");
    EXPECT_FLOAT_EQ(centre->currentwoodperhit(), 5);
}

// Both panels live in one world. The actions passed to them write into calls, which therefore
// records what ran and in which order.
class PanelTest : public BuildingsWorld {
protected:
    game::UpgradeUICTRL* purchase = nullptr;
    game::CombatPanelCTRL* message = nullptr;
    std::vector<std::string> calls;

    void loadPanels(float wood) {
        setWood(wood);
        load([&](platform::World& w) {
            // Neither panel is deactivated here, so the hiding checked later is the panels' own
            // work at start-up.
            auto* p = w.createObject("PurchasePanel");
            purchase = p->addComponent<game::UpgradeUICTRL>();
            purchase->upgradetext = makeLabel(w, "Main", &p->transform());
            purchase->titletext = makeLabel(w, "Title", &p->transform());
            purchase->buttontext = makeLabel(w, "Price", &p->transform());
            purchase->upgradebutton = makeButton(w, "Buy", &p->transform());
            auto* m = w.createObject("MessagePanel");
            message = m->addComponent<game::CombatPanelCTRL>();
            message->upgradetext = makeLabel(w, "Main", &m->transform());
            message->titletext = makeLabel(w, "Title", &m->transform());
            message->buttontext = makeLabel(w, "Button", &m->transform());
            message->upgradebutton = makeButton(w, "Ok", &m->transform());
        });
    }
};

TEST_F(PanelTest, PanelsRegisterAndHideBeforeTheFirstFrame) {
    loadPanels(0);
    // The instances stay set although the panels are hidden, which is how other code can reach a
    // panel in order to open it.
    EXPECT_EQ(game::UpgradeUICTRL::instance.get(), purchase);
    EXPECT_EQ(game::CombatPanelCTRL::instance.get(), message);
    EXPECT_FALSE(purchase->object().activeSelf());
    EXPECT_FALSE(message->object().activeSelf());
}

TEST_F(PanelTest, PurchaseRunsTheActionThenChargesThenCloses) {
    loadPanels(60);
    // Never clicked: the next call must replace this action, not queue behind it.
    purchase->generatefunctionality("first", "T", 10, [&] { calls.push_back("first"); });
    purchase->generatefunctionality("more troops", "Barracks", 60,
                                    [&] { calls.push_back("action at " + platform::formatF0(wood())); });
    EXPECT_TRUE(purchase->object().activeSelf());
    EXPECT_EQ(labelText(purchase->upgradetext), "more troops");
    EXPECT_EQ(labelText(purchase->titletext), "Barracks");
    EXPECT_EQ(labelText(purchase->buttontext), "60");
    world->runFrame(1.0f / 60);
    // Unlike the upgrade centre, this panel accepts an amount equal to the price, so 60 wood buys
    // at 60 and leaves 0.
    EXPECT_TRUE(interactable(purchase->upgradebutton)) << "enabled at exactly the price";
    click(purchase->upgradebutton);
    EXPECT_EQ(calls, std::vector<std::string>{"action at 60"}) << "only the latest action, before the charge";
    EXPECT_FLOAT_EQ(wood(), 0);
    EXPECT_FALSE(purchase->object().activeSelf());

    purchase->generatefunctionality("m", "t", 12.5f, [] {});
    // The price text keeps its fraction here, where formatF0 would have rounded it away.
    EXPECT_EQ(labelText(purchase->buttontext), "12.5");
    world->runFrame(1.0f / 60);
    EXPECT_FALSE(interactable(purchase->upgradebutton));
}

// The argument order differs from the purchase panel: the first text goes to the title and the
// second to the main label. No wood is needed, and the click still runs the action.
TEST_F(PanelTest, MessagePanelShowsTheOutcomeAndRunsOneAction) {
    loadPanels(0);
    message->generatefunctionality("YOU LOSE", "old", "OK", [&] { calls.push_back("old"); });
    message->generatefunctionality("YOU WIN", "", "NEXT", [&] { calls.push_back("next"); });
    EXPECT_TRUE(message->object().activeSelf());
    EXPECT_EQ(labelText(message->titletext), "YOU WIN");
    EXPECT_EQ(labelText(message->upgradetext), "");
    EXPECT_EQ(labelText(message->buttontext), "NEXT");
    click(message->upgradebutton);
    EXPECT_EQ(calls, std::vector<std::string>{"next"});
    EXPECT_FALSE(message->object().activeSelf());
}

TEST(BuildingSceneCheck, SitesSharingACostIndexAreNamed) {
    // There is no fixture here, so the building components are registered by hand before the check
    // runs.
    game::registerBuildingComponents();
    platform::World world;
    auto* a = world.createObject("Shop")->addComponent<game::Buildable>();
    auto* b = world.createObject("Sawmill")->addComponent<game::Buildable>();
    auto* c = world.createObject("Upgrades")->addComponent<game::Buildable>();
    a->costindex = b->costindex = 4;
    c->costindex = 5;
    platform::Console::startCapture();
    const int warnings = platform::SceneChecks::run(world.roots());
    // The lines are copied out while the capture is still on, so the checks below do not depend on
    // its state after stopping.
    const auto lines = platform::Console::capturedTexts();
    platform::Console::stopCapture();
    // One warning is given per shared index, not per site: the two sites on 4 make one line, and
    // the site alone on 5 makes none.
    EXPECT_EQ(warnings, 1);
    // Must be fatal, because lines[0] is read next and the list could be empty.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "scene check every building site has its own costindex: costindex 4 is shared: Shop, Sawmill");
}

} // namespace
