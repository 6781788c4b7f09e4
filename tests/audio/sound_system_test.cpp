// The World's sound: cues reach the file in the frame they are asked for, the
// player's switches and the game's pause hold at once, the listener follows
// the main camera.
#include <gmock/gmock.h>

#include <filesystem>

#include "loopback.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_system.h"
#include "platform/core/application.h"
#include "platform/core/console.h"
#include "platform/core/game_pause.h"
#include "platform/core/object.h"
#include "platform/core/sound_cues.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "platform/ui/camera.h"

using audio_test::kFrameSamples;
using audio_test::Stereo;

namespace {

// Fixture for tests that judge sound by the WAV file the World writes. A test steps the World with
// frames(), then calls finish() and checks the level of single frames in the file. Frames count
// from 0, so a cue asked for after frames(4) belongs to frame 4.
class SoundSystemTest : public ::testing::Test {
protected:
    std::string wav =
        (std::filesystem::temp_directory_path() /
         (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".wav"))
            .string();
    std::unique_ptr<platform::World> world = std::make_unique<platform::World>();

    void SetUp() override {
        // The SOUND_ON and MUSIC_ON switches live in this store, so it is held in memory and
        // emptied: a value left by an earlier test could otherwise mute sounds here.
        platform::KeyValueStore::current().openInMemory();
        platform::KeyValueStore::current().removeAll();
        std::string error;
        ASSERT_TRUE(world->system<platform::SoundSystem>().start({wav}, error)) << error;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->runFrame(1.0f / 60);
    }
    // The file as written so far, once the World is gone.
    Stereo finish() {
        // The World goes before the file is read, so that nothing is still writing to it. From
        // here world is null, so finish() comes last in a test and frames() can't follow it.
        world.reset();
        return audio_test::readWav(wav);
    }
    static float frameRms(const Stereo& s, int frame) {
        // Takes the louder channel, so a sound panned to one side still counts as heard and a
        // result of 0 means both are silent. Frame 4 covers samples 4 * kFrameSamples up to 5 *
        // kFrameSamples.
        return std::max(s.rms(0, std::size_t(frame) * kFrameSamples, std::size_t(frame + 1) * kFrameSamples),
                        s.rms(1, std::size_t(frame) * kFrameSamples, std::size_t(frame + 1) * kFrameSamples));
    }
};

TEST_F(SoundSystemTest, ACueIsHeardInTheFrameItIsAskedFor) {
    frames(4);
    platform::playSound(*world, "coin");
    frames(6);
    const Stereo heard = finish();
    ASSERT_EQ(heard.frames(), 10 * kFrameSamples);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(frameRms(heard, f), 0.0f) << "frame " << f;
    EXPECT_GT(frameRms(heard, 4), 0.01f);
}

TEST_F(SoundSystemTest, TheStoredSwitchesSilenceTheirSoundsAtOnce) {
    struct Case {
        int soundOn, musicOn;
        const char* cue;
        bool heard;
    };
    const Case cases[] = {
        {1, 1, "chop", true}, {0, 1, "chop", false}, {1, 1, "button_tap", true}, {0, 1, "button_tap", false},
        {1, 0, "chop", true}, {1, 1, "music", true}, {1, 0, "music", false},     {0, 1, "music", true},
    };
    platform::Mixer& mixer = *world->system<platform::SoundSystem>().mixer();
    int frame = 0;
    std::vector<std::pair<const Case*, int>> asked;
    // Each case takes 31 frames, 30 to listen and one after the stop, so the cases start at frames
    // 0, 31, 62 and so on. The stop keeps a long sound such as the music out of the next case's
    // window. The pointers in asked stay valid because cases outlives them.
    for (const Case& c : cases) {
        platform::KeyValueStore::current().setInt("SOUND_ON", c.soundOn);
        platform::KeyValueStore::current().setInt("MUSIC_ON", c.musicOn);
        platform::playSound(*world, c.cue);
        asked.push_back({&c, frame});
        frames(30), frame += 30;
        mixer.stop(c.cue);
        frames(1), ++frame;
    }
    const Stereo heard = finish();
    for (auto [c, at] : asked) {
        SCOPED_TRACE(std::string(c->cue) + " SOUND_ON=" + std::to_string(c->soundOn) +
                     " MUSIC_ON=" + std::to_string(c->musicOn));
        float loudest = 0;
        for (int f = at; f < at + 30; ++f) loudest = std::max(loudest, frameRms(heard, f));
        if (c->heard)
            EXPECT_GT(loudest, 0.005f);
        else
            EXPECT_EQ(loudest, 0.0f);
    }
}

TEST_F(SoundSystemTest, MusicTurnedOffAndOnWhilePlayingFollowsTheSwitch) {
    platform::playSound(*world, "music");
    frames(10);
    platform::KeyValueStore::current().setInt("MUSIC_ON", 0);
    frames(10);
    platform::KeyValueStore::current().setInt("MUSIC_ON", 1);
    frames(10);
    const Stereo heard = finish();
    EXPECT_GT(frameRms(heard, 8), 0.001f);
    // The switch goes off before frame 10 and on again before frame 20. Frame 10 isn't checked,
    // which allows a short fade; 11 to 19 must be exactly silent.
    for (int f = 11; f < 20; ++f) EXPECT_EQ(frameRms(heard, f), 0.0f) << "frame " << f;
    EXPECT_GT(frameRms(heard, 25), 0.001f);
}

TEST_F(SoundSystemTest, TheGamesPauseHoldsItsSoundsButNotTheInterfaces) {
    // Frames 0 and 1 play freely, 2 to 12 are under the hold, 13 to 15 are free, 16 to 25 are in
    // the background, and 26 and 27 are free again. The checks at the end use these numbers.
    auto& pause = world->system<platform::GamePause>();
    platform::playSound(*world, "victory"); // a long one
    frames(2);
    pause.hold("settings");
    frames(1);
    platform::playSound(*world, "coin");
    platform::playSound(*world, "button_tap");
    frames(10);
    pause.release("settings");
    frames(3);
    // In the background nothing is heard, interface sounds included.
    platform::Application::notifyPause(true);
    platform::playSound(*world, "button_tap");
    frames(10);
    platform::Application::notifyPause(false);
    frames(2);
    const Stereo heard = finish();
    EXPECT_GT(frameRms(heard, 1), 0.01f);
    // The tap of the frame the cues were asked in (the coin never started), then nothing.
    EXPECT_EQ(frameRms(heard, 2), 0.0f);
    EXPECT_GT(frameRms(heard, 3), 0.01f);
    for (int f = 6; f < 13; ++f) EXPECT_EQ(frameRms(heard, f), 0.0f) << "frame " << f;
    EXPECT_GT(frameRms(heard, 13), 0.01f); // the victory goes on from where it stopped
    for (int f = 16; f < 26; ++f) EXPECT_EQ(frameRms(heard, f), 0.0f) << "frame " << f;
    EXPECT_GT(frameRms(heard, 26), 0.01f);
}

TEST_F(SoundSystemTest, StoppedGameTimeHoldsTheMusicLikeThePause) {
    platform::playSound(*world, "music");
    frames(3);
    world->clock().setTimeScale(0); // as a full-screen ad does
    frames(5);
    world->clock().setTimeScale(1);
    frames(3);
    const Stereo heard = finish();
    EXPECT_GT(frameRms(heard, 2), 0.001f);
    // Time stops before frame 3 and runs again from frame 8; frame 3 is left out to allow for a
    // fade.
    for (int f = 4; f < 8; ++f) EXPECT_EQ(frameRms(heard, f), 0.0f) << "frame " << f;
    EXPECT_GT(frameRms(heard, 9), 0.001f);
}

TEST_F(SoundSystemTest, TheListenerFollowsTheMainCamera) {
    platform::Object* eye = world->createObject("Main Camera");
    eye->setTag("MainCamera");
    eye->addComponent<platform::Camera>();
    eye->transform().setPosition({100, 0, 0});
    // Turned to look along -X: +Z in the world is its right.
    eye->transform().setEulerAngles({0, -90, 0});
    frames(1);
    // The cue comes after one frame with the camera in place, so that the listener can take up its
    // pose first. The window measured below starts at frame 1, where the cue begins.
    platform::playSoundAt(*world, "chop", {100, 0, 5});
    frames(6);
    const Stereo heard = finish();
    const std::size_t from = kFrameSamples, to = 7 * kFrameSamples;
    EXPECT_GT(heard.rms(1, from, to), 2 * heard.rms(0, from, to));
}

TEST_F(SoundSystemTest, AnUnknownCueIsAWarningAndNoSound) {
    platform::Console::startCapture();
    platform::playSound(*world, "trumpet");
    // Capture ends before a frame runs, so the warning has to come from playSound itself.
    platform::Console::stopCapture();
    EXPECT_THAT(platform::Console::capturedTexts(),
                ::testing::Contains(::testing::HasSubstr("no sound is named \"trumpet\"")));
    frames(2);
    EXPECT_EQ(finish().peak(), 0.0f);
}

TEST(SoundSystemStart, AFileThatCannotBeMadeIsAnErrorNamingIt) {
    platform::World world;
    std::string error;
    // A failed start shows in three ways: the false result, the text put in error, and a system
    // that stays unstarted.
    EXPECT_FALSE(world.system<platform::SoundSystem>().start({"/nonexistent-dir/x.wav"}, error));
    EXPECT_THAT(error, ::testing::HasSubstr("/nonexistent-dir/x.wav"));
    EXPECT_FALSE(world.system<platform::SoundSystem>().started());
}

} // namespace
