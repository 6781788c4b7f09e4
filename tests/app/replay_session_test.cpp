// The real executable records a run with the flags that change it in the
// record's header, and a replay runs by them: the same end state without the
// flags, a conflicting flag refused, and records without them replayed as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_process.h"

namespace {

using test_support::GameRun;
namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, so a missing record shows up as a failed
// search in its text.
std::string readFile(const fs::path& p) {
    std::ostringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}

// The store's dump: the lines of --dump-store on standard output.
std::string storeDump(const GameRun& r) {
    // Only lines with a tab count as store entries; other output is dropped. Their order is kept,
    // so two dumps can be compared as plain text.
    std::istringstream lines(r.out);
    std::string line, dump;
    while (std::getline(lines, line))
        if (line.find('\t') != std::string::npos) dump += line + "\n";
    return dump;
}

// Each test first records a reference run of its own, then replays that record or a copy with
// another header and compares the store at the end with the recorded one.
class ReplaySession : public ::testing::Test {
protected:
    fs::path dir;
    fs::path record;
    std::string recordedDump;

    void SetUp() override {
        // A folder per test: the suite's tests may run at the same time.
        dir = fs::temp_directory_path() /
              ("clanwood_replay_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        record = dir / "run.jsonl";
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The run covers 1500 frames of 0.0333 seconds, about 50 seconds of game time. Its store
        // lies in "recorded", apart from the folders the replays use, so no replay starts from the
        // recorded end state.
        GameRun first = test_support::runGame(test_support::gameSceneArgs(
            (dir / "recorded").string(),
            {"--headless", "--seed", "11", "--dt", "0.0333", "--frames", "1500", "--input",
             std::string(CLANWOOD_FIXTURE_DIR) + "/game/first_session.jsonl", "--record", record.string(),
             "--dump-store"}));
        // A fatal failure in SetUp makes the framework skip the test body, so no test compares
        // against an unusable recording.
        ASSERT_EQ(first.exitCode, 0) << first.err;
        recordedDump = storeDump(first);
        ASSERT_NE(recordedDump.find("REMAINING_WOODCOST_OF_BUILDING_1\tfloat\t0\n"), std::string::npos)
            << "the script builds the shop at this frame time: " << recordedDump;
    }
    // No seed, frame time, scene or frame count is passed here, so the replay depends on the
    // record unless the caller adds flags through `more`.
    GameRun replay(const std::string& dataDir, std::vector<std::string> more, const fs::path& file) {
        std::vector<std::string> args{"--headless", "--data-dir",  (dir / dataDir).string(),
                                      "--replay",   file.string(), "--dump-store"};
        args.insert(args.end(), more.begin(), more.end());
        return test_support::runGame(args);
    }
    // The record with its first line replaced.
    fs::path withHeader(const std::string& name, const std::string& header) {
        std::string text = readFile(record);
        // The newline itself is not replaced, so the given header must come without one and the
        // recorded lines after it stay as they were.
        text.replace(0, text.find('\n'), header);
        fs::path p = dir / name;
        // The unnamed stream closes at the end of this statement, so the file is fully written
        // before a game process opens it.
        std::ofstream(p) << text;
        return p;
    }
};

TEST_F(ReplaySession, AReplayRunsByItsHeaderAndRefusesAFlagThatDisagrees) {
    const std::string header = readFile(record).substr(0, readFile(record).find('\n'));
    // The header is searched as text, so these checks also fix its spacing: no blank after the
    // colon.
    EXPECT_NE(header.find("\"dt\":0.0333"), std::string::npos) << header;
    EXPECT_NE(header.find("\"seed\":11"), std::string::npos) << header;
    EXPECT_NE(header.find("scenes/game.json\""), std::string::npos) << header;

    // No --dt, --seed or --scene: the header's, so the same end state.
    GameRun again = replay("plain", {}, record);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(storeDump(again), recordedDump);

    // The line is only the start of the expected error. For the scene it ends at the opening
    // quote, because the paths that follow depend on the machine.
    struct Conflict {
        std::vector<std::string> flags;
        std::string line;
    };
    const Conflict conflicts[] = {
        {{"--dt", "0.05"}, "--dt 0.05 conflicts with 0.0333"},
        {{"--seed", "12"}, "--seed 12 conflicts with 11"},
        {{"--scene", std::string(CLANWOOD_FIXTURE_DIR) + "/render_scene.json"}, "--scene \""},
    };
    for (const Conflict& c : conflicts) {
        SCOPED_TRACE(c.flags[0]);
        GameRun refused = replay("refused", c.flags, record);
        EXPECT_EQ(refused.exitCode, 2);
        // This guards the indexing below, and also requires that a conflict is reported in a
        // single error line.
        ASSERT_EQ(refused.errorLines().size(), 1u) << refused.err;
        EXPECT_EQ(refused.errorLines()[0].rfind(c.line, 0), 0u) << refused.errorLines()[0];
        EXPECT_NE(refused.errorLines()[0].find("recorded in \"" + record.string() + "\""), std::string::npos);
    }
    // Repeating the recorded values is allowed; only a differing one is refused.
    GameRun agreeing = replay("agreeing", {"--dt", "0.0333", "--seed", "11"}, record);
    EXPECT_EQ(agreeing.exitCode, 0) << agreeing.err;
    EXPECT_EQ(storeDump(agreeing), recordedDump);
}

TEST_F(ReplaySession, ARecordWithTheOldHeaderReplaysByTheFlagsAndABadHeaderIsOneLine) {
    const std::string scene = std::string(CLANWOOD_ASSET_DIR) + "/scenes/game.json";
    // This header has a seed but no frame time or scene, so those two come as flags below, while
    // the seed is left to the header.
    fs::path old = withHeader("old.jsonl", "{\"seed\": 11, \"screen\": [540, 960]}");
    GameRun oldReplay = replay("old", {"--dt", "0.0333", "--scene", scene}, old);
    ASSERT_EQ(oldReplay.exitCode, 0) << oldReplay.err;
    EXPECT_EQ(storeDump(oldReplay), recordedDump);

    // A frame time of 0 lies just outside the allowed range, which starts above 0. The full list
    // of errors is compared, so a second error line would fail the test too.
    fs::path bad = withHeader("bad.jsonl", "{\"seed\": 11, \"dt\": 0}");
    GameRun refused = replay("bad", {}, bad);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.errorLines(),
              (std::vector<std::string>{
                  bad.string() + " line 1: \"dt\" must be a frame time in seconds above 0 and at most 1"}));
}

} // namespace
