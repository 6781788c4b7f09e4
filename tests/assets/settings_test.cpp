// Settings: the game's file, the local override winning key by key, bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "asset_test_support.h"
#include "platform/assets/settings_loader.h"
#include "platform/core/clock.h"
#include "platform/core/settings.h"
#include "tests/support/placeholder_key.h"

namespace fixtures {
namespace {

namespace fs = std::filesystem;

// Writes settings files into a temporary folder, loads them and checks the merged values or the
// logged errors. loadSettings takes the game's file from assets and the override from data, and
// the two differ in weight: a fault in the first makes the load fail, while a fault in the second
// is logged and the load still succeeds. Files have to be written before load is called. One
// Settings object serves all the loads of a test, and values reach a Clock through
// applyTimeSettings.
class SettingsTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // The test's name in the path keeps tests that run at the same time in separate processes
        // out of each other's files.
        root = fs::temp_directory_path() /
               ("clanwood_settings_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left; a missing folder is no error here.
        fs::remove_all(root);
        // Opening an ofstream does not create folders, so both must exist before write is used.
        fs::create_directories(root / "assets");
        fs::create_directories(root / "data");
    }
    void TearDown() override {
        fs::remove_all(root);
        AssetTest::TearDown();
    }
    // Replaces any earlier content. The temporary stream closes at the end of the statement, so
    // the text is on disk before a following load.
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
    // The fallback differs from both files' values, 0 and 2, so a lost key cannot pass as a merged
    // one.
    EXPECT_EQ(settings.getInt("time.vSyncCount", -9), 2);
    EXPECT_DOUBLE_EQ(settings.getNumber("services.ads.fillRate", 0), 0.5);
    // The override has its own ads table without appKey; the key survives because tables are
    // merged and not replaced.
    EXPECT_EQ(settings.getString("services.ads.appKey", ""), "k");
    EXPECT_EQ(settings.getString("platform.name", ""), "Android"); // a default no file sets

    Clock clock;
    applyTimeSettings(settings, clock);
    EXPECT_FLOAT_EQ(clock.fixedDeltaTime(), 0.01f);
    EXPECT_EQ(clock.vSyncCount(), 2);
}

// Each bad override is one error line; a key that does not fit keeps the
// game's value alone, and a file that is not JSON is ignored whole.
TEST_F(SettingsTest, BadOverridesAreOneLineAndLoseOnlyWhatIsBad) {
    struct Case {
        std::string text;
        std::string line; // after "<data dir>/settings.json: -: "
        // True where one key is dropped and the rest of the override applies, false where the
        // whole file is refused. The platform name shows which happened.
        bool otherKeysMerged;
    };
    // The brackets balance, so depth is the sole fault. A parser that recursed without a limit
    // could run out of stack on 20000 levels.
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    // A value of 1e-6 is a valid number outside the permitted range and costs its own key, but
    // 1e400 does not fit a double, so parsing fails and the file is lost. There the platform name
    // comes before the fault, showing that keys already read are not merged either. The column is
    // that of the number's last character: 1e400 fills columns 53 to 57.
    const Case cases[] = {
        {R"({"time": 5, "platform": {"name": "iOS"}})", "time: expected a table, got a number; ignored",
         true},
        {R"({"time": {"fixedStep": "x"}, "platform": {"name": "iOS"}})",
         "time.fixedStep: expected a number, got a string; ignored", true},
        {R"({"time": {"fixedStep": 1e-6}, "platform": {"name": "iOS"}})",
         "time.fixedStep: expected a number from 0.001 to 1; ignored", true},
        {R"({"time": {"fixedStep": 0}, "platform": {"name": "iOS"}})",
         "time.fixedStep: expected a number from 0.001 to 1; ignored", true},
        {R"({"services": {"adMediation": {"sdkKey": 5}}, "platform": {"name": "iOS"}})",
         "services.adMediation.sdkKey: expected a string, got a number; ignored", true},
        {R"({"services": {"randomSeed": "x"}, "platform": {"name": "iOS"}})",
         "services.randomSeed: expected a number, got a string; ignored", true},
        {R"({"physics": {"ignoreLayerCollisions": [["enemy", 3]]}, "platform": {"name": "iOS"}})",
         "physics.ignoreLayerCollisions[0]: expected [layerA, layerB]; ignored", true},
        {R"({"platform": {"name": "iOS"}, "time": {"fixedStep": 1e400}})",
         "-: malformed JSON: a number is out of range (line 1, column 57)", false},
        {R"({"platform": {"name": "iOS"}, "time": {"fixedStep": -1e400}})",
         "-: malformed JSON: a number is out of range (line 1, column 58)", false},
        {"{\"platform\": {\"name\": \"iOS\"}, \"deep\": " + deep + "}",
         "-: malformed JSON: nested deeper than 512 levels", false},
        {"[1, 2]", "-: a settings file holds one JSON object", false},
        {" \n", "-: malformed JSON: the text is empty", false},
    };
    // Both checked keys are set here, so a case that merges nothing must show 0.01 and Android
    // even after a case that gave iOS.
    write(root / "assets/settings.json", R"({"time": {"fixedStep": 0.01}, "platform": {"name": "Android"}})");
    const std::string file = (root / "data/settings.json").string();
    for (const Case& c : cases) {
        Console::clearCaptured();
        write(root / "data/settings.json", c.text);
        EXPECT_TRUE(load()) << c.line; // the game's own settings still stand
        EXPECT_EQ(errors(), std::vector<std::string>{file + ": -: " + c.line});
        EXPECT_DOUBLE_EQ(settings.getNumber("time.fixedStep", 0), 0.01) << c.line;
        EXPECT_EQ(settings.getString("platform.name", ""), c.otherKeysMerged ? "iOS" : "Android") << c.line;
    }
}

TEST_F(SettingsTest, AParseErrorNeverRepeatsTheTextItRead) {
    const std::string key = test_support::placeholderSdkKey(3);
    write(root / "assets/settings.json", R"({"platform": {"name": "Android"}})");
    // The fault lies inside the key's string: a line break, then no closing quote.
    for (const std::string& text : {R"({"services": {"adMediation": {"sdkKey": ")" + key + "\n\"}}}",
                                    R"({"services": {"adMediation": {"sdkKey": ")" + key}) {
        Console::clearCaptured();
        write(root / "data/settings.json", text);
        EXPECT_TRUE(load());
        // Stops the test before errors()[0] would read from an empty list.
        ASSERT_EQ(errors().size(), 1u);
        // Looking for the first eight characters also catches a message that quotes a shortened
        // piece of the key.
        EXPECT_EQ(errors()[0].find(key.substr(0, 8)), std::string::npos) << errors()[0];
        // Makes sure the parser really stopped inside the string; an error raised elsewhere would
        // pass the check above without proving anything.
        EXPECT_NE(errors()[0].find("malformed JSON: invalid string"), std::string::npos) << errors()[0];
    }
}

// Unlike 1e400, 1e300 fits a double and gets through the parser. Converting it straight to int
// would be undefined behaviour, so it has to be clamped first: 1e300 becomes the largest int and
// -1e300 the smallest.
TEST_F(SettingsTest, OutOfRangeWholeNumbersAreHeldToTheRangeOfInt) {
    write(root / "assets/settings.json", R"({"time": {"targetFrameRate": 1e300, "vSyncCount": -1e300}})");
    ASSERT_TRUE(load()) << testing::PrintToString(errors());
    Clock clock;
    applyTimeSettings(settings, clock);
    EXPECT_EQ(clock.targetFrameRate(), std::numeric_limits<int>::max());
    EXPECT_EQ(clock.vSyncCount(), std::numeric_limits<int>::min());
}

TEST_F(SettingsTest, KnownKeysOfTheWrongShapeAreErrors) {
    // The same kinds of fault as in an override, but in the game's own file they make load return
    // false. No override is written here, and its absence adds no error line.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"time": {"targetFrameRate": "60"}})",
         "settings.json: -: time.targetFrameRate: expected a number, got a string"},
        {R"({"platform": {"name": 3}})", "settings.json: -: platform.name: expected a string, got a number"},
        {R"({"physics": {"gravity": [0, -9.81]}})", "settings.json: -: physics.gravity: expected [x, y, z]"},
        {R"({"physics": {"ignoreLayerCollisions": [["enemy", "lava"]]}})",
         "settings.json: -: physics.ignoreLayerCollisions[0]: unknown layer \"lava\""},
        {R"({"time": })",
         "settings.json: -: -: malformed JSON: unexpected '}'; expected '[', '{', or a literal (line 1, "
         "column 10)"},
        {R"({"time": {"fixedStep": 1e999}})",
         "settings.json: -: -: malformed JSON: a number is out of range (line 1, column 28)"},
    };
    for (auto& [text, line] : cases) {
        Console::clearCaptured();
        write(root / "assets/settings.json", text);
        EXPECT_FALSE(load()) << text;
        EXPECT_EQ(errors(), std::vector<std::string>{line}) << text;
    }
}

TEST_F(SettingsTest, AFolderIsNoSettingsFile) {
    write(root / "assets/settings.json", R"({"platform": {"name": "Android"}})");
    // Puts a folder exactly where the override file is expected. On some systems a folder can be
    // opened as a stream and fails only on reading, so it needs a message of its own.
    fs::create_directories(root / "data/settings.json");
    EXPECT_TRUE(load());
    EXPECT_EQ(errors(), std::vector<std::string>{(root / "data/settings.json").string() +
                                                 ": -: -: is a directory, not a file"});
}

TEST_F(SettingsTest, TheGamesOwnSettingsFileLoads) {
    // Reads the game's real assets instead of the temporary root, so changing the platform name or
    // the fixed step there means changing the values below.
    ASSERT_TRUE(loadSettings(settings, CLANWOOD_ASSET_DIR, "")) << testing::PrintToString(errors());
    EXPECT_EQ(settings.getString("platform.name", ""), "Android");
    EXPECT_DOUBLE_EQ(settings.getNumber("time.fixedStep", 0), 0.02);
}

} // namespace
} // namespace fixtures
