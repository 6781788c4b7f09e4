// The real executable heard through --audio-out: a chop sounds in the frame
// of its hit, the same on every run, and not at all with effects off.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "../app/game_process.h"
#include "loopback.h"
#include "platform/store/store.h"

using audio_test::kFrameSamples;
using audio_test::Stereo;

namespace {

namespace fs = std::filesystem;

struct Switches {
    int soundOn = 1, musicOn = 0;
};

// A data directory whose store holds the player's switches.
std::string dataDirWith(const char* name, Switches s) {
    const fs::path dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    platform::KeyValueStore& store = platform::KeyValueStore::current();
    store.open((dir / "store.db").string());
    store.setInt("SOUND_ON", s.soundOn);
    store.setInt("MUSIC_ON", s.musicOn);
    store.close();
    return dir.string();
}

// The first session's script: the player walks into the trees and chops.
test_support::GameRun play(const std::string& dataDir, int frames, std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless",
                                     "--seed",
                                     "7",
                                     "--frames",
                                     std::to_string(frames),
                                     "--input",
                                     std::string(CLANWOOD_FIXTURE_DIR) + "/game/first_session.jsonl"};
    args.insert(args.end(), more.begin(), more.end());
    return test_support::runGame(test_support::gameSceneArgs(dataDir, args));
}

float storedWood(const std::string& dataDir, int frames) {
    // Each run starts from the same store: a copy of the prepared one.
    const fs::path copy = fs::path(dataDir + "_at_" + std::to_string(frames));
    fs::remove_all(copy);
    fs::copy(dataDir, copy, fs::copy_options::recursive);
    const test_support::GameRun run = play(copy.string(), frames, {"--dump-store"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("WOOD\t", 0) == 0) return std::stof(line.substr(line.rfind('\t') + 1));
    return 0;
}

// The first frame (from 0) with a sample above silence; -1 when there is none.
int firstSoundingFrame(const Stereo& s) {
    for (std::size_t i = 0; i < s.samples.size(); ++i)
        if (s.samples[i] != 0) return int(i / 2 / kFrameSamples);
    return -1;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AudioOut, AChopIsHeardInTheFrameOfItsHitAndEveryRunWritesTheSameFile) {
    const std::string dir = dataDirWith("clanwood_audio_chop", {1, 0});
    const std::string wav = dir + "/../clanwood_audio_chop.wav", again = dir + "/../clanwood_audio_chop2.wav";
    const fs::path pristine = dir + "_pristine";
    fs::remove_all(pristine);
    fs::copy(dir, pristine, fs::copy_options::recursive);
    const int frames = 240;
    test_support::GameRun run = play(dir, frames, {"--audio-out", wav});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Stereo heard = audio_test::readWav(wav);
    EXPECT_EQ(heard.frames(), std::size_t(frames) * kFrameSamples);
    const int first = firstSoundingFrame(heard);
    ASSERT_GT(first, 0) << "the run is silent";

    // The wood of the first hit arrives in that frame, not before (frames
    // counted from 1 by --frames).
    EXPECT_EQ(storedWood(pristine.string(), first), 0.0f);
    EXPECT_GT(storedWood(pristine.string(), first + 1), 0.0f);

    fs::remove_all(dir);
    fs::copy(pristine, dir, fs::copy_options::recursive);
    run = play(dir, frames, {"--audio-out", again});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(bytesOf(wav) == bytesOf(again));
}

TEST(AudioOut, WithEffectsOffTheChopsAreSilent) {
    const std::string dir = dataDirWith("clanwood_audio_quiet", {0, 0});
    const std::string wav = dir + "/../clanwood_audio_quiet.wav";
    const test_support::GameRun run = play(dir, 240, {"--audio-out", wav, "--dump-store"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, ::testing::ContainsRegex("WOOD\t[a-z]+\t[1-9]")); // it chopped all the same
    const Stereo heard = audio_test::readWav(wav);
    EXPECT_EQ(heard.frames(), 240 * kFrameSamples);
    EXPECT_EQ(heard.peak(), 0.0f);
}

TEST(AudioOut, AFileThatCannotBeWrittenStopsTheRunWithOneLine) {
    const std::string dir = dataDirWith("clanwood_audio_bad", {1, 1});
    const test_support::GameRun run = play(dir, 5, {"--audio-out", dir + "/no/such/folder/x.wav"});
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_EQ(run.errorLines().size(), 1u) << run.err;
    EXPECT_THAT(run.errorLines()[0], ::testing::HasSubstr("--audio-out: cannot "));
}

} // namespace
