// The shop's exchange panel and coins, and the sawmill's reset.
#include "buildings_fixture.h"
#include "game/buildings/sawmilling.h"
#include "game/buildings/shoppable.h"
#include "platform/core/resources.h"

using namespace buildings_test;
using platform::Ref;

namespace {

// Covers trading wood for gold at the shop, from the bare quote calculation to the panel, its
// buttons and the coins they set off, plus the sawmill's reset. Each load builds a shop that is
// already finished and lets the player's collider enter it, which opens the panel and fills its
// labels. Clicking a button then moves wood and gold in the store and starts the coins, which come
// from a builder registered under a test name and counted in coinsMade. World time moves only when
// a test runs frames.
class ShopTest : public BuildingsWorld {
protected:
    game::Shoppable* shop = nullptr;
    Ref<platform::Object> panel;
    int coinsMade = 0;

    void SetUp() override {
        BuildingsWorld::SetUp();
        platform::Resources::registerBuilder("TestCoin",
                                             [this](platform::World& w, platform::Transform* parent) {
                                                 ++coinsMade;
                                                 auto* c = w.createObject("Coin", parent);
                                                 c->setActive(false); // the shop activates it
                                                 return c;
                                             });
    }
    void TearDown() override {
        // The builder holds a pointer to this fixture, so it has to be removed before the fixture
        // goes away.
        platform::Resources::clearBuilders();
        BuildingsWorld::TearDown();
    }

    // A finished shop (no cost) with its panel, the player standing in it.
    void loadShop(float wood) {
        setWood(wood);
        load([&](platform::World& w) {
            auto* o = w.createObject("Shop");
            o->transform().setPosition({10, 0, 0});
            shop = o->addComponent<game::Shoppable>();
            shop->costindex = 1;
            shop->coin = {"TestCoin"};
            shop->coinoffset = {0, 2, 0};
            auto* p = w.createObject("ExchangePanel", &o->transform());
            // Starts hidden, so a visible panel later can only come from the player entering.
            p->setActive(false);
            panel = p;
            shop->exchangepanel = panel;
            shop->sinngle = makeButton(w, "Single", &p->transform());
            shop->total = makeButton(w, "Total", &p->transform());
            shop->totalwood = makeLabel(w, "TotalWood", &p->transform());
            shop->totalgold = makeLabel(w, "TotalGold", &p->transform());
            shop->smolwood = makeLabel(w, "SmolWood", &p->transform());
            shop->smolgold = makeLabel(w, "SmolGold", &p->transform());
        });
        // No building cost is set, so the shop should unlock while loading; entering a locked one
        // would not exercise the panel.
        ASSERT_TRUE(shop->unlocked);
        shop->onTriggerEnter(*playerBody);
    }
    void runSeconds(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so 0.45 s gives 27 frames even if the
        // product falls slightly below 27.
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) world->runFrame(1.0f / 60);
    }
};

TEST(ShopQuote, TruncatesGoldAndRoundsTheWoodItCosts) {
    struct Case {
        float wood, rate, share;
        int gold, woodTaken;
    };
    const Case cases[] = {
        {57, 0.1f, 1, 5, 50},
        {250, 0.1f, 0.1f, 2, 20},
        {19.99f, 0.1f, 1, 1, 10},
        {3.4f, 0.3f, 1, 1, 3},                    // 1 ÷ 0.3 = 3.33 rounds to 3
        {57, 0, 1, 0, 0},                         // a scene rate of 0 trades nothing
        {-20, 0.1f, 1, 0, 0},                     // a pool below zero trades nothing
        {3e10f, 0.1f, 1, 2147483520, 2147483520}, // capped, not an undefined conversion
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wood << " at " << c.rate);
        // Gold is wood times rate times share, cut to a whole number; the wood taken is that gold
        // divided by the rate, rounded. For 57 wood at 0.1 that is 5.7, so 5 gold for 50 wood. For
        // 3e10 wood the gold would be 3e9, beyond an int, so both results stop at 2147483520, the
        // largest float below 2 to the 31st.
        const game::ExchangeQuote q = game::quoteExchange(c.wood, c.rate, c.share);
        EXPECT_EQ(q.gold, c.gold);
        EXPECT_EQ(q.wood, c.woodTaken);
    }
}

TEST_F(ShopTest, PanelQuotesBothExchanges) {
    struct Case {
        float wood;
        const char *totalWood, *totalGold, *smolWood, *smolGold;
        bool single, total;
    };
    const Case cases[] = {
        {9, "0", "0", "0", "0", false, false},
        {57, "50", "5", "50", "5", false, true}, // below 100 the small side trades everything
        {100, "100", "10", "100", "10", true, true},
        {250, "250", "25", "20", "2", true, true}, // trunc(0.1 × 25) = 2 gold for 20 wood
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wood);
        store().removeAll();
        loadShop(c.wood);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(labelText(shop->totalwood), c.totalWood);
        EXPECT_EQ(labelText(shop->totalgold), c.totalGold);
        EXPECT_EQ(labelText(shop->smolwood), c.smolWood);
        EXPECT_EQ(labelText(shop->smolgold), c.smolGold);
        // The small button is judged apart from its labels: with 57 wood they quote 50 for 5, yet
        // the button stays off. With 9 wood, 0.9 gold is cut to 0 and both buttons are off.
        EXPECT_EQ(interactable(shop->sinngle), c.single);
        EXPECT_EQ(interactable(shop->total), c.total);
    }
}

TEST_F(ShopTest, ExchangesMoveWoodToGoldAndCloseOnAFullTrade) {
    struct Case {
        const char* what;
        float wood;
        bool full; // else the small exchange
        float woodAfter, goldAfter;
        bool panelOpen;
    };
    const Case cases[] = {
        {"full trade of 57 keeps the odd 7", 57, true, 7, 5, false},
        {"small trade of 250 takes a tenth", 250, false, 230, 2, true},
        {"small trade of exactly 100 trades it all", 100, false, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().removeAll();
        loadShop(c.wood);
        click(c.full ? shop->total : shop->sinngle);
        EXPECT_FLOAT_EQ(wood(), c.woodAfter);
        EXPECT_FLOAT_EQ(gold(), c.goldAfter);
        // What closes the panel is trading the full quote, not which button was used: the small
        // button at exactly 100 wood closes it too. With 57 wood the 7 left over do not keep it
        // open.
        EXPECT_EQ(panel->activeSelf(), c.panelOpen);
    }
    // The panel refreshes after a small trade: 230 wood quotes 23 gold in full, 2 for a tenth.
    store().removeAll();
    loadShop(250);
    click(shop->sinngle);
    EXPECT_EQ(labelText(shop->totalgold), "23");
    EXPECT_EQ(labelText(shop->smolwood), "20");
}

TEST_F(ShopTest, FullTradeWaitsForAGradualWoodTransfer) {
    loadShop(57);
    // Set after loading, when the total button is already enabled for 57 wood, so it is this flag
    // that holds the trade back.
    player->graduallywooding = true;
    click(shop->total);
    EXPECT_FLOAT_EQ(wood(), 57);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(ShopTest, EachExchangeSpawnsTenActiveCoinsOverNineTenthsOfASecond) {
    loadShop(57);
    click(shop->total);
    // The first coin appears within the click itself, before any frame runs.
    EXPECT_EQ(coinsMade, 1);
    runSeconds(0.45f);
    // Ten coins over 0.9 s are 0.1 s apart, so five are due by 0.45 s, at 0, 0.1, 0.2, 0.3 and
    // 0.4; the bounds also accept a sixth.
    EXPECT_GT(coinsMade, 4);
    EXPECT_LT(coinsMade, 7);
    runSeconds(0.5f);
    EXPECT_EQ(coinsMade, 10);
    // Another full second shows that the spawning has stopped at ten.
    runSeconds(1);
    EXPECT_EQ(coinsMade, 10);
    int active = 0;
    for (platform::Object* r : world->roots())
        if (r->name() == "Coin") {
            EXPECT_TRUE(r->activeSelf());
            // The shop stands at x 10 and the coin offset adds 2 in y. The coins are looked for
            // among the world's roots, so they must not hang under the shop.
            EXPECT_FLOAT_EQ(r->transform().position().x, 10);
            EXPECT_FLOAT_EQ(r->transform().position().y, 2);
            ++active;
        }
    EXPECT_EQ(active, 10);
}

TEST_F(ShopTest, LeavingClosesThePanel) {
    loadShop(250);
    shop->onTriggerExit(*playerBody);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(BuildingsWorld, SawmillResetClearsItsStoredWoodAndLevel) {
    store().setFloat("SAWMILL_WOOD_STORAGE", 40);
    store().setInt("BUILDING_UPGRADE_INDEX_7", 2);
    game::Sawmilling* mill = nullptr;
    load([&](platform::World& w) {
        mill = w.createObject("Sawmill")->addComponent<game::Sawmilling>();
        // The costindex completes the key of the stored level, so it must match the 7 in the key
        // written above.
        mill->costindex = 7;
        mill->buildcost = 200;
    });
    // Reading both values back first proves that the mill loaded them, so the zeros after the
    // reset are a real change.
    EXPECT_FLOAT_EQ(mill->woodstore(), 40);
    EXPECT_EQ(mill->currentupgradeindex(), 2);
    player->resetvariables.invoke();
    EXPECT_FLOAT_EQ(store().getFloat("SAWMILL_WOOD_STORAGE", -1), 0);
    EXPECT_EQ(store().getInt("BUILDING_UPGRADE_INDEX_7", -1), 0);
}

} // namespace
