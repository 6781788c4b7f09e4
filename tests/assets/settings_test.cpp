// Settings: the game's file, the local override winning key by key, bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "asset_test_support.h"
#include "platform/assets/settings_loader.h"
#include "platform/core/settings.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        root = fs::temp_directory_path() /
               ("clanwood_settings_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "assets");
        fs::create_directories(root / "data");
    }
    void TearDown() override {
        fs::remove_all(root);
        AssetTest::TearDown();
    }
    void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    bool load() { return loadSettings(settings, (root / "assets").string(), (root / "data").string()); }

    fs::path root;
    Settings settings;
};

TEST_F(SettingsTest, LocalOverrideWinsKeyByKeyOverTheGamesFile) {
    write(
        root / "assets/settings.json",
        R"({"time": {"fixedStep": 0.01, "vSyncCount": 0}, "services": {"ads": {"fillRate": 0.9, "appKey": "k"}}})");
    write(root / "data/settings.json",
          R"({"time": {"vSyncCount": 2}, "services": {"ads": {"fillRate": 0.5}}})");
    ASSERT_TRUE(load()) << testing::PrintToString(errors());
    EXPECT_DOUBLE_EQ(settings.getNumber("time.fixedStep", 0), 0.01);
    EXPECT_EQ(settings.getInt("time.vSyncCount", -9), 2);
    EXPECT_DOUBLE_EQ(settings.getNumber("services.ads.fillRate", 0), 0.5);
    EXPECT_EQ(settings.getString("services.ads.appKey", ""), "k");
    EXPECT_EQ(settings.getString("platform.name", ""), "Android"); // a default no file sets

    Clock clock;
    applyTimeSettings(settings, clock);
    EXPECT_FLOAT_EQ(clock.fixedDeltaTime(), 0.01f);
    EXPECT_EQ(clock.vSyncCount(), 2);
}

TEST_F(SettingsTest, ABadOverrideIsAnErrorAndIsNotMerged) {
    write(root / "assets/settings.json", R"({"time": {"fixedStep": 0.01}})");
    write(root / "data/settings.json", R"({"time": {"fixedStep": 0, "vSyncCount": 3}})");
    EXPECT_TRUE(load()); // the game's own settings still stand
    EXPECT_EQ(errors(), std::vector<std::string>{(root / "data/settings.json").string() +
                                                 ": -: time.fixedStep: expected a number above 0"});
    EXPECT_DOUBLE_EQ(settings.getNumber("time.fixedStep", 0), 0.01);
    EXPECT_EQ(settings.getInt("time.vSyncCount", -9), 1);
}

TEST_F(SettingsTest, KnownKeysOfTheWrongShapeAreErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"time": {"targetFrameRate": "60"}})",
         "settings.json: -: time.targetFrameRate: expected a number, got \"60\""},
        {R"({"platform": {"name": 3}})", "settings.json: -: platform.name: expected a string, got 3"},
        {R"({"physics": {"gravity": [0, -9.81]}})", "settings.json: -: physics.gravity: expected [x, y, z]"},
        {R"({"physics": {"ignoreLayerCollisions": [["enemy", "lava"]]}})",
         "settings.json: -: physics.ignoreLayerCollisions[0]: unknown layer \"lava\""},
        {R"({"time": })",
         "settings.json: -: -: malformed JSON: unexpected '}'; expected '[', '{', or a literal (line 1, "
         "column 10)"},
    };
    for (auto& [text, line] : cases) {
        Console::clearCaptured();
        write(root / "assets/settings.json", text);
        EXPECT_FALSE(load()) << text;
        EXPECT_EQ(errors(), std::vector<std::string>{line}) << text;
    }
}

TEST_F(SettingsTest, TheGamesOwnSettingsFileLoads) {
    ASSERT_TRUE(loadSettings(settings, CLANWOOD_ASSET_DIR, "")) << testing::PrintToString(errors());
    EXPECT_EQ(settings.getString("platform.name", ""), "Android");
    EXPECT_DOUBLE_EQ(settings.getNumber("time.fixedStep", 0), 0.02);
}

} // namespace
} // namespace fixtures
