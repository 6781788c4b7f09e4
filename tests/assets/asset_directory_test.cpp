// The asset folder as the application loads it: settings, templates, the
// build list, a scene file given on the command line, and the inspector.
#include "app/setup.h"
#include <gtest/gtest.h>

#include "asset_test_support.h"
#include "framework/startup.h"
#include "platform/assets/asset_directory.h"
#include "platform/assets/build_list.h"
#include "platform/assets/inspect.h"
#include "platform/assets/scene_loader.h"
#include "platform/assets/template_library.h"
#include "platform/core/resources.h"
#include "platform/ui/register_ui.h"

namespace fixtures {
namespace {

// Loading the assets puts a provider behind Resources (the first test asks Resources::exists
// straight after loading). That provider is shared state outside the World, so it is cleared after
// each test, before the base class tears down.
class AssetDirectoryTest : public AssetTest {
protected:
    void TearDown() override {
        Resources::setProvider(nullptr);
        AssetTest::TearDown();
    }
};

TEST_F(AssetDirectoryTest, TheGamesAssetsLoadAndEveryBuiltSceneBuilds) {
    // The game's scenes hold components of every layer and of the game.
    app::registerAllComponents();
    ASSERT_TRUE(loadAssets(world, {CLANWOOD_ASSET_DIR, "", {fixtureDir() + "/templates"}}))
        << testing::PrintToString(errors());
    // The position in the build list is the scene's index: splash is 0 and game is 1, the numbers
    // passed to loadFirstScene and loadScene below.
    ASSERT_EQ(world.scenes().sceneCount(), 2);
    EXPECT_EQ(world.scenes().buildList()[0].name, "splash");
    EXPECT_EQ(world.scenes().buildList()[1].name, "game");
    ASSERT_TRUE(world.loadFirstScene(0)) << testing::PrintToString(errors());
    world.scenes().loadScene(1);
    // The scene change asked for above gets one frame of 0.02 s to take effect before the active
    // index is read.
    world.runFrame(0.02f);
    EXPECT_EQ(world.scenes().activeIndex(), 1);
    EXPECT_NE(world.find("Ground"), nullptr);
    EXPECT_TRUE(Resources::exists("Tree")); // extra template folders are searched too
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

TEST_F(AssetDirectoryTest, ASceneFileGivenByNameIsTheFirstScene) {
    ASSERT_TRUE(loadAssets(world, {CLANWOOD_ASSET_DIR, "", {fixtureDir() + "/templates"}}));
    ASSERT_TRUE(loadFirstSceneFromFile(world, fixtureDir() + "/camp.json"))
        << testing::PrintToString(errors());
    EXPECT_NE(world.find("Camp/Tree/Crown"), nullptr);
    // The active name is the file's name without folder or extension.
    EXPECT_EQ(world.scenes().activeName(), "camp");
    // A reload (the game's reset) builds the same file again, in place of the old objects.
    Ref<Object> before(world.find("Camp"));
    // A Ref turns false once its target is destroyed, so it can tell the old Camp from the new
    // one, which has the same path. A raw pointer would dangle here.
    world.scenes().reloadActiveScene();
    world.runFrame(0.02f);
    EXPECT_FALSE(before);
    EXPECT_NE(world.find("Camp"), nullptr);
    EXPECT_EQ(world.scenes().buildList()[1].name, "game"); // the listed scenes keep their indexes
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
    // A file that cannot be read gives false and one line, with a dash in the places for the
    // object and the field. The whole error list can be compared because it was found empty just
    // before.
    EXPECT_FALSE(loadFirstSceneFromFile(world, fixtureDir() + "/none.json"));
    EXPECT_EQ(errors(), std::vector<std::string>{fixtureDir() + "/none.json: -: -: cannot read the file"});
}

TEST_F(AssetDirectoryTest, BuildListEntriesStayInsideTheAssetFolder) {
    EXPECT_FALSE(loadBuildList(world, fixtureDir() + "/bad_build", nullptr));
    EXPECT_EQ(errors(),
              std::vector<std::string>{
                  "build.json: -: scenes[1]: a scene file is a path inside the asset folder: \"../x.json\""});
    // The only complaint is about scenes[1], yet no scene is listed: one bad entry rejects the
    // whole list, the entry before it included.
    EXPECT_EQ(world.scenes().sceneCount(), 0);
}

TEST_F(AssetDirectoryTest, InspectPrintsComponentsAndFields) {
    TemplateLibrary templates;
    templates.addDirectory(fixtureDir() + "/templates", "templates");
    ASSERT_TRUE(loadSceneFile(world, fixtureDir() + "/camp.json", &templates));
    // The dump indents the object's own lines by two spaces and component fields by four, and
    // shows the local position before the world one.
    std::string dump = inspectObject(world, "Camp/Tree");
    EXPECT_EQ(dump, "object Camp/Tree\n"
                    "  active: true (in hierarchy: true)\n"
                    "  layer: resource\n"
                    "  tag: Untagged\n"
                    "  position: [4.0,0.0,0.0] (world [4.0,0.0,0.0])\n"
                    "  rotation: [0.0,0.0,0.0]\n"
                    "  scale: [1.0,1.0,1.0]\n"
                    "  children: Crown\n"
                    "  component Marker\n"
                    "    enabled: true\n"
                    "    value: 1\n");
    // An unknown path gives an empty dump and an error line, not a crash.
    EXPECT_EQ(inspectObject(world, "Camp/Nothing"), "");
    EXPECT_EQ(errors(), std::vector<std::string>{"inspect: no object at \"Camp/Nothing\""});
}

} // namespace
} // namespace fixtures
