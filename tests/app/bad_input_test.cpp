// Bad input given to the real executable: hostile settings overrides, input
// scripts, flags and asset files. Each is one error line that says what is
// wrong, the documented exit code, no crash, and the store as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>

#include "game_process.h"
#include "platform/store/store.h"
#include "tests/support/placeholder_key.h"

namespace {

namespace fs = std::filesystem;
using test_support::GameRun;

// Gives each test a folder of its own with a store holding WOOD 123, a known value that
// expectStoreKept looks for after the game has run. The members are public because the case
// tables' lambdas and expectEachStopsTheRun reach them through a plain BadInput reference, from
// outside the class.
class BadInput : public ::testing::Test {
public:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("clanwood_bad_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing the folder first removes the leftovers of a broken-off run, and also lets a
        // test call SetUp again to get a fresh store.
        fs::remove_all(root);
        fs::create_directories(data());
        platform::KeyValueStore store;
        store.open(data() + "/store.db");
        store.setFloat("WOOD", 123);
        // The store is closed before any game process is started on the same file.
        store.close();
    }
    void TearDown() override { fs::remove_all(root); }

    std::string data() const { return (root / "data").string(); }
    std::string path(const std::string& name) const { return (root / name).string(); }
    // Missing parent folders are made, so a case can name a file anywhere below the root. Binary
    // mode keeps the bytes exactly as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before the game is started.
    void write(const std::string& file, const std::string& text) const {
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // The common flags go in front and the test's own follow. Three frames are enough for bad
    // input that is found at start; a test that needs more passes its own --frames.
    GameRun run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--headless", "--seed", "7", "--frames", "3"});
        return test_support::runGame(args);
    }
    // The store the bad run found is still there, whole.
    void expectStoreKept(const std::string& what) const {
        // The fallback of -1 differs from 123, so a lost row fails just like a changed one, and
        // the result Opened rules out a store that was replaced by a new one. The ASSERT leaves
        // only this function; the caller goes on with its next case.
        platform::KeyValueStore store;
        ASSERT_EQ(store.open(data() + "/store.db"), platform::StoreOpenResult::Opened) << what;
        EXPECT_FLOAT_EQ(store.getFloat("WOOD", -1), 123) << what;
        store.close();
    }
    // A copy of the game's assets in which `file` holds `text`.
    std::string assetsWith(const std::string& file, const std::string& text) const {
        // There is one copy per test, always at the same path, made anew on each call so that a
        // file changed for one case does not carry over to the next. The file may also be one the
        // game does not have, as with animators/zz.json. The original assets are not touched.
        const fs::path dir = root / "assets";
        fs::remove_all(dir);
        fs::copy(CLANWOOD_ASSET_DIR, dir, fs::copy_options::recursive);
        write((dir / file).string(), text);
        return dir.string();
    }

    fs::path root;
};

struct Case {
    std::string name;
    // The function is called when its case's turn comes, not when the table is built, so the files
    // are written just before the run that reads them. It gets the fixture as a parameter and so
    // needs no capture.
    std::function<std::vector<std::string>(const BadInput&)> args; // sets up its files, gives the flags
    // In these tables 2 goes with a refused flag, input script or output path, and 3 with a scene
    // file the game cannot load.
    int exitCode;
    std::string line; // the one error line; "{dir}" stands for the data directory
};

// A line may name the root more than once, as the --report case with a chain of folders does, so
// the loop goes on until no mark is left. It searches from the start each time, so the root itself
// must not contain the mark. The 6 is the length of "{root}".
std::string replaceRoot(std::string line, const std::string& root) {
    for (auto at = line.find("{root}"); at != std::string::npos; at = line.find("{root}"))
        line.replace(at, 6, root);
    return line;
}

std::string replaceDir(std::string line, const std::string& dir) {
    for (auto at = line.find("{dir}"); at != std::string::npos; at = line.find("{dir}"))
        line.replace(at, 5, dir);
    return line;
}

// Each case: its exit code, its one error line, and the store as it was.
void expectEachStopsTheRun(const BadInput& t, std::span<const Case> cases) {
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args(t);
        // The data folder is added here for every case, so the tables leave it out and the store
        // checked afterwards is the one the run was given.
        args.insert(args.end(), {"--data-dir", t.data()});
        GameRun r = t.run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.err;
        const std::string line = replaceRoot(replaceDir(c.line, t.data()), t.root.string());
        // The whole list is compared, so a second error line fails the case just as a missing or
        // different one does.
        EXPECT_EQ(r.errorLines(), std::vector<std::string>{line}) << c.name;
        t.expectStoreKept(c.name);
    }
}

// An override file is optional, so unlike a bad flag it never ends the run: the exit code stays 0,
// the faulty value is reported and the game plays on.
TEST_F(BadInput, SettingsOverridesAreOneLineAndTheGameRunsOn) {
    std::string nested;
    // Builds well-formed JSON, 20000 objects deep and 120001 bytes long. Only its depth is wrong,
    // so the reader has to stop at its limit of 512 instead of recursing to the bottom.
    for (int i = 0; i < 20000; ++i) nested += "{\"a\":";
    nested += "1" + std::string(20000, '}');
    struct Override {
        std::string text;
        std::string line; // "{dir}" stands for the data directory; empty: no error
    };
    // The largest double is about 1.8e308, so 1e400 cannot be read at all and spoils the whole
    // file; column 26 is the last character of that number. 1e300 is an ordinary double, so it
    // gets past the JSON reader and is judged by the field's own rule, which for the two frame
    // rate fields reports nothing.
    const Override cases[] = {
        {R"({"time":{"fixedStep":1e400}})",
         "{dir}/settings.json: -: -: malformed JSON: a number is out of range (line 1, column 26)"},
        {nested, "{dir}/settings.json: -: -: malformed JSON: nested deeper than 512 levels"},
        {R"({"time":{"fixedStep":1e-6}})",
         "{dir}/settings.json: -: time.fixedStep: expected a number from 0.001 to 1; ignored"},
        {R"({"time":5})", "{dir}/settings.json: -: time: expected a table, got a number; ignored"},
        {R"({"services":{"adMediation":{"sdkKey":5}}})",
         "{dir}/settings.json: -: services.adMediation.sdkKey: expected a string, got a number; ignored"},
        {R"({"services":{"randomSeed":"x"}})",
         "{dir}/settings.json: -: services.randomSeed: expected a number, got a string; ignored"},
        {R"({"time":{"targetFrameRate":1e300,"vSyncCount":1e300}})", ""},
        {R"({"services":{"adMediation":{"initDelaySeconds":1e6}}})",
         "{dir}/settings.json: -: services.adMediation.initDelaySeconds: expected a number of seconds from 0 "
         "to "
         "30; ignored"},
        {R"({"services":{"eventAnalytics":{"trackingAnswerDelaySeconds":-1}}})",
         "{dir}/settings.json: -: services.eventAnalytics.trackingAnswerDelaySeconds: expected a number of "
         "seconds from 0 to 30; ignored"},
        {R"({"services":{"eventAnalytics":{"trackingAuthorization":"Maybe"}}})",
         "{dir}/settings.json: -: services.eventAnalytics.trackingAuthorization: expected \"Authorized\", "
         "\"Denied\", \"NotDetermined\" or \"Restricted\"; ignored"},
        {R"({"services":{"adMediation":{"adUnits":5}}})",
         "{dir}/settings.json: -: services.adMediation.adUnits: expected a table, got a number; ignored"},
        {R"({"kestro":5})", "{dir}/settings.json: -: kestro: expected a table, got a number; ignored"},
        {R"({"services":{"eventLog":{"maxMegabytes":0}}})",
         "{dir}/settings.json: -: services.eventLog.maxMegabytes: expected a number above 0; ignored"},
        {R"({"services":{"adMediation":{"rewarded":{"loadSeconds":1e300}}}})",
         "{dir}/settings.json: -: services.adMediation.rewarded.loadSeconds: expected a number of seconds "
         "from "
         "0 to 30; ignored"},
    };
    for (const Override& c : cases) {
        write(data() + "/settings.json", c.text);
        GameRun r = run({"--data-dir", data()});
        // The text is cut to 60 characters in messages, because the nested case would otherwise
        // print all its 120001 bytes.
        EXPECT_EQ(r.exitCode, 0) << c.text.substr(0, 60) << "\n" << r.err;
        std::vector<std::string> expected;
        // An empty line in the table leaves the expected list empty, which demands that the run
        // prints no error at all.
        if (!c.line.empty()) expected.push_back(replaceDir(c.line, data()));
        EXPECT_EQ(r.errorLines(), expected) << c.text.substr(0, 60);
        expectStoreKept(c.text.substr(0, 60));
    }
}

// The fault lies inside the SDK key's string; neither stderr nor the log shows the key.
TEST_F(BadInput, ABrokenOverrideNeverPrintsTheKey) {
    const std::string key = test_support::placeholderSdkKey(11);
    // The raw line break after the key is not allowed inside a JSON string, so parsing fails at a
    // point where the reader has just gone over the key and could easily quote it.
    write(data() + "/settings.json", R"({"services": {"adMediation": {"sdkKey": ")" + key + "\n\"}}}");
    const std::string log = path("game.log");
    GameRun r = run({"--data-dir", data(), "--log", log});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.errorLines().size(), 1u) << r.err;
    EXPECT_NE(r.errorLines()[0].find("malformed JSON: invalid string"), std::string::npos) << r.err;
    std::ostringstream logged;
    // Streaming the file's buffer copies the whole log in one go, for the same search as the two
    // outputs.
    logged << std::ifstream(log).rdbuf();
    // Only the first 12 characters are looked for, so a message that shows a shortened key is
    // caught as well as one that shows it whole.
    for (const std::string& text : {r.err, r.out, logged.str()})
        EXPECT_EQ(text.find(key.substr(0, 12)), std::string::npos) << text;
    expectStoreKept("broken override");
}

TEST_F(BadInput, FlagsAndFilesThatAreNoInputStopTheRun) {
    const Case cases[] = {
        {"--input names a directory",
         [](const BadInput& t) {
             return std::vector<std::string>{"--input", t.data()};
         },
         2, "{dir}: is a directory, not a file"},
        {"--replay names a directory",
         [](const BadInput& t) {
             return std::vector<std::string>{"--replay", t.data()};
         },
         2, "{dir}: is a directory, not a file"},
        {"--input /dev/zero",
         [](const BadInput&) {
             // This device never reaches an end, so the file's type has to be checked before it is
             // read.
             return std::vector<std::string>{"--input", "/dev/zero"};
         },
         2, "/dev/zero: is not a regular file"},
        {"a drag of 100000000 frames",
         [](const BadInput& t) {
             // One short line asks for a drag a thousand times over the limit of 100000 frames, so
             // the number must be refused before the drag is spread over its frames.
             t.write(t.data() + "/drag.jsonl", "{\"frame\": 1, \"drag\": [0, 1], \"frames\": 100000000}\n");
             return std::vector<std::string>{"--input", t.data() + "/drag.jsonl"};
         },
         2, "{dir}/drag.jsonl line 1: \"frames\" must be a whole number from 1 to 100000"},
        {"a replay of a screen 1e30 wide",
         [](const BadInput& t) {
             // 1e30 is a valid double but far outside the range of an int, and C++ leaves such a
             // conversion undefined, so the range has to be checked on the number as it was read.
             t.write(t.data() + "/run.jsonl", "{\"seed\": 1, \"screen\": [1e30, 1e30]}\n");
             return std::vector<std::string>{"--replay", t.data() + "/run.jsonl"};
         },
         2, "{dir}/run.jsonl line 1: \"screen\" must be from 1 by 1 to 16384 by 16384"},
        {"a line of 20 MB is refused, not echoed",
         [](const BadInput& t) {
             // 20 << 20 is 20971520 bytes, twenty times the limit of 1048576. The expected message
             // gives the limit and none of the line, which keeps the error itself short.
             t.write(t.data() + "/click.jsonl",
                     "{\"frame\": 1, \"key\": \"" + std::string(20 << 20, 'k') + "\"}\n");
             return std::vector<std::string>{"--input", t.data() + "/click.jsonl"};
         },
         2, "{dir}/click.jsonl line 1: longer than 1048576 bytes"},
        {"an unknown key name is quoted to 120 characters",
         [](const BadInput& t) {
             // Of the 5000 letters the message keeps 120 and ends in an ellipsis. The line is well
             // under the length limit, so it is the key name that gets refused here.
             t.write(t.data() + "/key.jsonl",
                     "{\"frame\": 1, \"key\": \"" + std::string(5000, 'k') + "\"}\n");
             return std::vector<std::string>{"--input", t.data() + "/key.jsonl"};
         },
         2, "{dir}/key.jsonl line 1: unknown key \"" + std::string(120, 'k') + "\u2026\""},
        {"--scene names a directory",
         [](const BadInput& t) {
             return std::vector<std::string>{"--scene", t.data()};
         },
         3, "{dir}: -: -: is a directory, not a file"},
        {"--scene /dev/null",
         [](const BadInput&) {
             // /dev/null would read as an empty text, yet the message must name the kind of file.
             // The regular but empty scene file further down gets the message about empty text
             // instead.
             return std::vector<std::string>{"--scene", "/dev/null"};
         },
         3, "/dev/null: -: -: is not a regular file"},
        {"--scene /dev/zero",
         [](const BadInput&) {
             return std::vector<std::string>{"--scene", "/dev/zero"};
         },
         3, "/dev/zero: -: -: is not a regular file"},
        {"--write-journal in a folder that does not exist",
         [](const BadInput& t) {
             return std::vector<std::string>{"--write-journal", t.data() + "/none/journal"};
         },
         2, "--write-journal: cannot open \"{dir}/none/journal\": No such file or directory"},
        {"an empty scene file",
         [](const BadInput& t) {
             t.write(t.data() + "/empty.json", "");
             return std::vector<std::string>{"--scene", t.data() + "/empty.json"};
         },
         3, "{dir}/empty.json: -: -: malformed JSON: the text is empty"},
    };
    expectEachStopsTheRun(*this, cases);
}

// The paths a run writes are checked before it starts: one line, exit 2,
// and no folder made but the last one of --report.
TEST_F(BadInput, OutputPathsThatCannotBeWrittenStopTheRunAtStart) {
    const Case cases[] = {
        {"--report names a file",
         [](const BadInput& t) {
             // The file lies directly under the root and not in the data folder, which is why the
             // expected line uses "{root}".
             t.write(t.path("report.txt"), "x");
             return std::vector<std::string>{"--autoplay", "--report", t.path("report.txt")};
         },
         2, "--report: cannot write to \"{root}/report.txt\": it is a file, not a folder"},
        {"--report makes no chain of folders",
         [](const BadInput& t) {
             // Neither "none" nor "none/a" exists. Only the last folder, "b", may be made, so the
             // message names the parent that is missing.
             return std::vector<std::string>{"--autoplay", "--report", t.path("none/a/b")};
         },
         2, "--report: cannot write to \"{root}/none/a/b\": its folder \"{root}/none/a\" does not exist"},
        {"--report where no folder can be made",
         [](const BadInput&) {
             // The proc file system takes no new folders, not even from root, so the case gives
             // the same result whichever user runs the tests.
             return std::vector<std::string>{"--autoplay", "--report", "/proc/clanwood-report"};
         },
         2, "--report: cannot write to \"/proc/clanwood-report\": No such file or directory"},
        {"--log names a folder",
         [](const BadInput& t) {
             return std::vector<std::string>{"--log", t.data()};
         },
         2, "--log: cannot open \"{dir}\": Is a directory"},
        {"--record in a folder that does not exist",
         [](const BadInput& t) {
             return std::vector<std::string>{"--record", t.data() + "/none/run.jsonl"};
         },
         2, "--record: cannot open \"{dir}/none/run.jsonl\": No such file or directory"},
        {"--screenshot in a folder that does not exist",
         [](const BadInput& t) {
             return std::vector<std::string>{"--screenshot", t.data() + "/none/shot.png"};
         },
         2, "--screenshot: cannot open \"{dir}/none/shot.png\": No such file or directory"},
    };
    expectEachStopsTheRun(*this, cases);
    // Checked after all the cases, since a folder made by mistake on the way to "none/a/b" would
    // still be there.
    EXPECT_FALSE(fs::exists(path("none"))) << "no folder of a refused path is made";
}

// Numbers in the store that the game cannot compute with: each is one line
// naming the key, the game uses the default and runs on (exit 0, quickly).
TEST_F(BadInput, StoredNumbersOutOfRangeAreOneLineAndTheirDefault) {
    struct Row {
        std::string sql; // rows for the entries table
        std::string line;
    };
    // The barracks (costindex 5) paid for, so that its army is made at start.
    const std::string barracks =
        "('REMAINING_WOODCOST_OF_BUILDING_5','float',0),('REMAINING_PEOPLECOST_OF_BUILDING_5','int',0),";
    const std::string prefix = "Store file \"{dir}/store.db\": entry ";
    // SQLite reads 9e999 as Infinity, and a NULL in a float entry reaches the game as NaN. The
    // whole numbers lie beyond their limits by as little as one, such as 1001 against 1000 or -1
    // against 0, or by as much as an int allows, 2147483647.
    const Row rows[] = {
        {"('GOLD','float',9e999)", "\"GOLD\" holds Infinity, not a finite number"},
        {"('GOLD','float',-9e999)", "\"GOLD\" holds -Infinity, not a finite number"},
        {"('FOOD','float',NULL)", "\"FOOD\" holds NaN, not a finite number"},
        {barracks + "('NUM_TROOPS','int',2147483647)", "\"NUM_TROOPS\" holds 2147483647, outside 0..100000"},
        {barracks + "('NUM_TROOPS','int',-1)", "\"NUM_TROOPS\" holds -1, outside 0..100000"},
        {"('WOODCHOPINDEX','int',1001)", "\"WOODCHOPINDEX\" holds 1001, outside 0..1000"},
        {barracks + "('BUILDING_UPGRADE_INDEX_5','int',-3)",
         "\"BUILDING_UPGRADE_INDEX_5\" holds -3, outside 0..1000"},
        {"('TUT_STATE','int',99999)", "\"TUT_STATE\" holds 99999, outside 0..1000"},
        {"('REMAINING_COST_OF_LAND_4','float',9e999)",
         "\"REMAINING_COST_OF_LAND_4\" holds Infinity, not a finite number"},
    };
    for (const Row& row : rows) {
        // Each row gets a new store; otherwise the bad entries of earlier rows would still be
        // there and add their own error lines.
        SetUp();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data() + "/store.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, ("INSERT OR REPLACE INTO entries VALUES " + row.sql).c_str(), nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        // This run does not go through run(), because its arguments are put together by
        // gameSceneArgs, so the usual flags are given again here.
        GameRun r = test_support::runGame(
            test_support::gameSceneArgs(data(), {"--headless", "--seed", "7", "--frames", "3"}));
        EXPECT_EQ(r.exitCode, 0) << row.sql << "\n" << r.err;
        EXPECT_EQ(r.errorLines(), std::vector<std::string>{replaceDir(prefix, data()) + row.line +
                                                           "; the game uses its default"})
            << row.sql;
        // The bad entry falls back to its default while the good one beside it survives: the store
        // as a whole is not thrown away.
        expectStoreKept(row.sql);
    }
}

// A FIFO or a device as the store file is refused before it is opened (an
// open would block for ever); the game runs on in memory.
TEST_F(BadInput, AStoreFileThatIsNotARegularFileIsRefusedAtOnce) {
    // Both folders are new ones beside the data folder, because that one already holds a regular
    // store.db.
    const std::string fifo = path("fifo-data");
    fs::create_directories(fifo);
    // Opening a FIFO for reading waits until someone opens it for writing, and nobody does here,
    // so a game that tried would hang instead of failing.
    ASSERT_EQ(mkfifo((fifo + "/store.db").c_str(), 0644), 0);
    const std::string device = path("device-data");
    fs::create_directories(device);
    // A link is enough to put a device in the store's place, and the check has to look at what the
    // link leads to. Clearing the folder later removes the link and not the device.
    fs::create_symlink("/dev/zero", device + "/store.db");
    for (const std::string& dir : {fifo, device}) {
        GameRun r = run({"--data-dir", dir});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.errorLines(),
                  std::vector<std::string>{"Store file \"" + dir +
                                           "/store.db\" is not a regular file; progress is kept "
                                           "in memory for this session only"});
    }
}

TEST_F(BadInput, AFlagIsNeverTakenAsAValueAndAnUnusableDataDirectoryIsABadFlag) {
    // "--headless" stands where the scene's path belongs. Taken as a value it would leave the run
    // looking for a file of that name, so the missing value is what must be reported.
    GameRun r = test_support::runGame({"--scene", "--headless"});
    EXPECT_EQ(r.exitCode, 2);
    // Only the first line is compared, so whatever else the program prints after it does not
    // matter here.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "clanwood: --scene needs a value");
    r = run({"--data-dir", "/proc/x"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.errorLines(),
              std::vector<std::string>{
                  "--data-dir: cannot create data directory \"/proc/x\": No such file or directory"});
}

// Identifiers and keys in fields are shown masked: by --inspect, and in the
// error line about a value of the wrong kind.
TEST_F(BadInput, SecretFieldsAreShownMasked) {
    GameRun r = run({"--data-dir", data(), "--frames", "200", "--inspect", "KestroSDK/Ads"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Each identifier must be absent in full and present as its first four characters followed by
    // an ellipsis. The second check proves that the field was printed at all, without which the
    // first would mean nothing.
    for (const char* id : {"506640a52f6c3610", "13895749d10a2f74", "82541d88f970ff8a"}) {
        EXPECT_EQ(r.out.find(id), std::string::npos) << id;
        EXPECT_NE(r.out.find("\"androidID\":\"" + std::string(id, 4) + "\u2026\""), std::string::npos)
            << r.out;
    }

    const std::string original = "\"androidID\": \"k7q2m9x4w1zd\"";
    std::ifstream in(std::string(CLANWOOD_ASSET_DIR) + "/templates/Attribution.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The quoted text must match the asset to the letter. If it did not, find would give npos and
    // replace would throw, so the ASSERT says plainly that the asset has changed.
    ASSERT_NE(text.find(original), std::string::npos);
    // Without its quotes the value is a number, which the field does not accept. The complaint may
    // show four of its digits, "9876", and the full number must not appear anywhere in the error
    // output.
    text.replace(text.find(original), original.size(), "\"androidID\": 98765432101");
    const std::string assets = assetsWith("templates/Attribution.json", text);
    r = run({"--asset-dir", assets, "--data-dir", data(), "--frames", "200"});
    EXPECT_EQ(r.err.find("98765432101"), std::string::npos) << r.err;
    ASSERT_EQ(r.errorLines().size(), 1u) << r.err;
    EXPECT_NE(r.errorLines()[0].find("appToken.androidID: expected a string, got 9876\u2026"),
              std::string::npos)
        << r.errorLines()[0];
}

// A broken controller file that nothing names is skipped with its one line;
// the game runs on.
TEST_F(BadInput, ABrokenAnimatorFileNothingUsesIsSkippedWithOneLine) {
    const std::string assets = assetsWith("animators/zz.json", "{");
    GameRun r = run({"--asset-dir", assets, "--data-dir", data()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.errorLines().size(), 1u) << r.err;
    // Only the beginning is compared, up to "not valid JSON", so the parser's own wording after it
    // is free to change.
    EXPECT_EQ(r.errorLines()[0].rfind(assets + "/animators/zz.json line 1: not valid JSON", 0), 0u) << r.err;
    expectStoreKept("zz.json");
}

// The game's own files: a number beyond a double is a bad asset, one line, exit 3.
TEST_F(BadInput, OutOfRangeNumbersInTheGamesFilesAreBadAssets) {
    // The same text goes into each file in turn, so the first two report the same column, 26. An
    // empty line marks the animator file, whose message starts with the full path of the asset
    // copy and can only be put together once that path is known.
    const std::pair<std::string, std::string> cases[] = {
        {"settings.json",
         "settings.json: -: -: malformed JSON: a number is out of range (line 1, column 26)"},
        {"build.json", "build.json: -: -: malformed JSON: a number is out of range (line 1, column 26)"},
        {"animators/player.json", ""},
    };
    for (auto& [file, line] : cases) {
        const std::string assets = assetsWith(file, R"({"time":{"fixedStep":1e400}})");
        GameRun r = run({"--asset-dir", assets, "--data-dir", data()});
        // The same settings text as an override in the data folder is ignored with exit code 0; in
        // the game's own assets it stops the run. The player's animator file stops it too, unlike
        // the broken one that nothing names.
        EXPECT_EQ(r.exitCode, 3) << file << "\n" << r.err;
        ASSERT_EQ(r.errorLines().size(), 1u) << file << "\n" << r.err;
        if (!line.empty())
            EXPECT_EQ(r.errorLines()[0], line);
        else
            EXPECT_EQ(r.errorLines()[0],
                      assets + "/animators/player.json line 1: not valid JSON: a number is out of range");
        expectStoreKept(file);
    }
}

} // namespace
