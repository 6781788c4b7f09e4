// The game scene draws without flicker: no two level tops at one height
// overlap, neither as it loads nor once every building site is finished and
// every land plot open, and every image sprite it names is one the window can
// draw.
#include <gtest/gtest.h>

#include <string>

#include "game/buildings/buildable.h"
#include "game/buildings/landpiece.h"
#include "platform/core/console.h"
#include "platform/render/coplanar_check.h"
#include "platform/render/icon_names.h"
#include "platform/ui/graphic.h"
#include "tests/game/game_run.h"

using namespace platform;
using game::testing::freshDataDir;
using game::testing::GameRun;

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

} // namespace

TEST(GameSceneLook, NoLevelTopsFlickerBeforeOrAfterTheSitesAreBuiltAndThePlotsOpen) {
    Console::setEchoToStderr(false);
    GameRun run(freshDataDir("scene_look"));
    ASSERT_TRUE(run.load());
    run.frames(2);
    World& world = run.world();
    EXPECT_EQ(joined(coplanarTopFaceWarnings(world)), "") << "as the scene loads";

    // Every site finished: the site parts go, the building parts show.
    int sites = 0;
    for (game::Buildable* site : world.findComponents<game::Buildable>(true)) {
        for (auto& part : site->tobedisabled)
            if (part) part->setActive(false);
        for (auto& part : site->buildparts)
            if (part) part->setActive(true);
        ++sites;
    }
    EXPECT_GT(sites, 0);
    EXPECT_EQ(joined(coplanarTopFaceWarnings(world)), "") << "with every site built";

    // Every plot open: the fences and pads go, the land's content shows.
    int plots = 0;
    for (game::LandPiece* plot : world.findComponents<game::LandPiece>(true)) {
        plot->unlock();
        ++plots;
    }
    EXPECT_EQ(plots, 6);
    run.frames(1);
    EXPECT_EQ(joined(coplanarTopFaceWarnings(world)), "") << "with every site built and every plot open";
    Console::setEchoToStderr(true);
}

TEST(GameSceneLook, EverySpriteNamesAnIcon) {
    Console::setEchoToStderr(false);
    GameRun run(freshDataDir("scene_sprites"));
    ASSERT_TRUE(run.load());
    int named = 0;
    for (Image* image : run.world().findComponents<Image>(true)) {
        if (image->sprite.empty()) continue;
        ++named;
        EXPECT_TRUE(iconCodepoint(image->sprite)) << image->object().name() << ": " << image->sprite;
    }
    EXPECT_GE(named, 4); // the heads-up counters at least
    Console::setEchoToStderr(true);
}
