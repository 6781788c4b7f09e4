#include "app/run.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "app/animator_files.h"
#include "app/autoplay/autoplay_report.h"
#include "app/autoplay/autoplayer.h"
#include "app/new_game.h"
#include "app/output_paths.h"
#include "app/setup.h"
#include "framework/startup.h"
#include "platform/animation/animator_controller.h"
#include "platform/assets/asset_directory.h"
#include "platform/assets/inspect.h"
#include "platform/assets/settings_loader.h"
#include "platform/audio/sound_system.h"
#include "platform/core/application.h"
#include "platform/core/console.h"
#include "platform/core/frame_rate_display.h"
#include "platform/core/game_pause.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input_run.h"
#include "platform/input/input_system.h"
#include "platform/services/cloud_sdk.h"
#if CLANWOOD_HAS_WINDOW
#include "platform/render/debug_overlay.h"
#include "platform/render/window.h"
#endif
#include "platform/store/store.h"
#include "platform/ui/layout_report.h"
#include "platform/ui/screen.h"

namespace app {

namespace {

std::uint64_t seedFromClock() {
    return std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
}

// The data directory exists before the store opens. One named with
// --data-dir that cannot be made is a bad flag; if the default one cannot be
// made the store reports it and the game goes on in memory.
bool prepareDataDirectory(bool named) {
    std::error_code ec;
    std::filesystem::create_directories(platform::dataDirectory(), ec);
    if (!ec && !std::filesystem::is_directory(platform::dataDirectory(), ec))
        ec = std::make_error_code(std::errc::not_a_directory);
    if (!ec) return true;
    platform::Console::error(std::string(named ? "--data-dir: " : "") + "cannot create data directory \"" +
                             platform::dataDirectory() + "\": " + ec.message());
    return !named;
}

// The window plays through the speakers (silent, with a line, where none
// open); --audio-out sends the mix to its file instead, window or headless. A
// headless run without it opens no audio device. False: the file cannot be made.
bool startSound(platform::World& world, const Options& options, bool windowed) {
    if (options.audioOut.empty() && !windowed) return true;
    std::string error;
    if (world.system<platform::SoundSystem>().start({options.audioOut}, error)) return true;
    if (!options.audioOut.empty()) {
        platform::Console::error(error);
        return false;
    }
    platform::Console::info(error + "; the game plays without sound");
    return true;
}

// --screen and --safe-insets: headless, the screen is a phone's (it can be
// turned); in a window they size the window.
void applyScreenOptions(const Options& options, bool windowed) {
    if (options.screen && !windowed) {
        platform::Screen::setSize(options.screen->first, options.screen->second);
        platform::Screen::setTurnable(true);
    }
    if (const auto& i = options.safeInsets)
        platform::Screen::setSafeInsets({(*i)[0], (*i)[1], (*i)[2], (*i)[3]});
}

} // namespace

namespace {

// What the frames use, owned past run() when the browser drives them.
struct Session {
    platform::World world;
    std::optional<Autoplayer> bot;
    platform::InputPlan input;
    std::uint64_t seed = 0;
    float frameTime = kDefaultFrameTime;
    std::string scene; // empty: the build list's first scene
    bool windowed = false;
};

// A scene load or the start of a pause is a quiet moment: the store tries its
// file again after a failed write and folds the WAL into the file.
class QuietMoments {
public:
    void beforeFrame(platform::World& world) {
        const bool paused = world.system<platform::GamePause>().paused();
        const bool loadPending = world.scenes().loadPending();
        if ((paused && !paused_) || (loadPending_ && !loadPending))
            platform::KeyValueStore::current().checkpoint();
        paused_ = paused;
        loadPending_ = loadPending;
    }

private:
    bool paused_ = false;
    bool loadPending_ = false;
};

// The log, the output paths and the input plan; the seed from the plan, the
// flag or the clock.
int prepareRun(const Options& options, Session& session) {
    using platform::Console;
    std::string error;
    if (!checkOutputPaths(options, error)) {
        Console::error(error);
        return kExitBadFlags;
    }
    if (!options.log.empty() && !Console::openLogFile(options.log)) {
        std::fprintf(stderr, "clanwood: cannot open log file \"%s\"\n", options.log.c_str());
        return kExitBadFlags;
    }
    if (!platform::prepareInput({options.input, options.record, options.replay}, session.input, error)) {
        Console::error(error);
        return kExitBadFlags;
    }
    // A replay runs as recorded: its header's seed, frame time and scene, unless a flag disagrees.
    std::optional<platform::Vec2i> screen;
    if (options.screen) screen = platform::Vec2i(options.screen->first, options.screen->second);
    platform::RunSettings settings{options.seed, options.dt,
                                   options.scene.empty() ? std::nullopt : std::optional(options.scene),
                                   screen};
    if (!platform::settleRunSettings(session.input, settings, error)) {
        Console::error(error);
        return kExitBadFlags;
    }
    session.seed = settings.seed ? *settings.seed : seedFromClock();
    session.frameTime = settings.frameTime.value_or(kDefaultFrameTime);
    session.scene = settings.scene.value_or("");
    platform::Random::seed(session.seed);
    Console::info("seed " + std::to_string(session.seed));
    return kExitOk;
}

// The data directory, a new game if asked, the store and its crash-trial hooks.
int openStore(const Options& options) {
    using platform::Console;
    if (!options.dataDir.empty()) platform::setDataDirectory(options.dataDir);
    if (!prepareDataDirectory(!options.dataDir.empty())) return kExitBadFlags;
    if (options.newGame && !startNewGame(platform::storeFilePath())) return 1; // declined, or the move failed
    platform::KeyValueStore& store = platform::KeyValueStore::current();
    if (store.open(platform::storeFilePath()) == platform::StoreOpenResult::Locked) {
        Console::error("another instance of the game is running on \"" + platform::dataDirectory() + "\"");
        return kExitAlreadyRunning;
    }
    if (!store.journalWritesTo(options.writeJournal)) {
        // errno still holds why the journal's open failed.
        Console::error("--write-journal: cannot open \"" + options.writeJournal +
                       "\": " + std::strerror(errno));
        return kExitBadFlags;
    }
    store.killInsideBatch(options.killInAction, options.killAfterWrites);
    return kExitOk;
}

// A window unless asked otherwise or there is no display to open one on.
int chooseWindow(const Options& options, bool& windowed) {
    using platform::Console;
    windowed = !options.headless;
    if (windowed) {
#if CLANWOOD_HAS_WINDOW
        std::string why = platform::displayUnavailableReason();
#else
        std::string why = "this build has no window";
#endif
        if (!why.empty() && !options.screenshot.empty()) {
            Console::error("--screenshot needs a display: " + why);
            return kExitBadFlags;
        }
        if (!why.empty()) Console::info(why + "; running headless");
        windowed = why.empty();
    }
    if (!windowed && !options.screenshot.empty()) {
        Console::error("--screenshot needs the window; drop --headless");
        return kExitBadFlags;
    }
    platform::Application::setHeadless(!windowed);
#if CLANWOOD_HAS_WINDOW
    if (windowed) platform::keepConsoleHistory();
#endif
    return kExitOk;
}

// The components, the assets, the framework and the first scene; then the input.
int loadWorld(const Options& options, Session& session) {
    platform::World& world = session.world;
    applyScreenOptions(options, session.windowed);
    world.system<platform::FrameRateDisplay>().setRequested(options.showFps);
    registerAllComponents();
    std::string assetDir = options.assetDir.empty() ? defaultAssetDirectory() : options.assetDir;
    if (!platform::loadAssets(world, {assetDir, platform::dataDirectory(), {}})) return kExitBadAssets;
    platform::applyTimeSettings(world.clock());
    if (!loadAnimatorFiles(assetDir, session.scene)) return kExitBadAssets;
    platform::applyReplaySettings(session.input);
    if (!startSound(world, options, session.windowed)) return kExitBadFlags;
    // The phone starts its cloud SDK with the application, before the framework.
    world.addApplicationLoadHook([] { platform::CloudSdkService::startWithApplication(); });
    KestroSDK::installStartup(world);
    const std::string& scene = session.scene;
    bool loaded = scene.empty() ? world.loadFirstScene(0) : platform::loadFirstSceneFromFile(world, scene);
    if (!loaded) return kExitBadAssets;
    std::error_code absoluteError;
    const platform::RecordHeader header{
        session.seed, session.frameTime,
        scene.empty() ? scene : std::filesystem::absolute(scene, absoluteError).string()};
    std::string error;
    if (!platform::startInput(world, session.input, header, error)) {
        platform::Console::error(error);
        return kExitBadFlags;
    }
    return kExitOk;
}

// The frames, in the window or headless. False when the window failed;
// `inBrowser` when the page's frame loop goes on with the session.
bool runFrames(const Options& options, std::unique_ptr<Session>& session, bool& inBrowser) {
    platform::World& world = session->world;
    long frames = options.frames.value_or(session->input.endFrame ? long(*session->input.endFrame) : -1);
    std::optional<Autoplayer>& bot = session->bot;
    auto quiet = std::make_shared<QuietMoments>();
    // Headless, the bot's run ends with its victory or its time limit; in the
    // window it goes on playing until the window closes.
    auto botDone = [&] { return bot && !session->windowed && (bot->won() || bot->outOfTime(world)); };
#if CLANWOOD_HAS_WINDOW
    if (session->windowed) {
        platform::WindowOptions window;
        window.beforeFrame = [s = session.get(), quiet] {
            quiet->beforeFrame(s->world);
            if (s->bot) s->bot->beforeFrame(s->world);
            return true;
        };
        if (frames >= 0) window.frames = frames;
        if (options.screen) window.width = options.screen->first, window.height = options.screen->second;
        window.screenshot = options.screenshot;
        if (!options.replay.empty())
            window.fixedFrameTime = session->frameTime; // replays step the recorded frame time
        const platform::WindowRunResult shown = platform::runWindow(world, window);
        if (!shown.ok) return false;
        if (shown.continuesInBrowser) {
            // The page's frames run the world from here on; the session is theirs.
            static_cast<void>(session.release());
            inBrowser = true;
            return true;
        }
        frames = 0;
    }
#endif
    for (long i = 0; frames < 0 || i < frames; ++i) {
        quiet->beforeFrame(world);
        if (bot) bot->beforeFrame(world);
        world.runFrame(session->frameTime);
        if (platform::Application::quitRequested() || botDone()) break;
    }
    return true;
}

// The bot's verdict and report, the recording, --inspect and --dump-store.
int finishRun(const Options& options, Session& session) {
    using platform::Console;
    platform::World& world = session.world;
    int exitCode = kExitOk;
    if (Autoplayer* bot = session.bot ? &*session.bot : nullptr) {
        // Headless, a run without a win is a failure; in the window the player closed it.
        if (!bot->won() && !session.windowed) {
            Console::error(bot->stuckLine(world));
            bot->noteStuck(world);
            exitCode = 1;
        }
        if (!options.report.empty()) {
            std::string reportError;
            if (!writeReportCsv(options.report, bot->samples(), reportError) ||
                !writeMilestonesCsv(options.report, bot->milestones(), reportError) ||
                !drawReportChart(chartScriptPath(), options.report, reportError)) {
                Console::error(reportError);
                exitCode = 1;
            }
        }
    }
    world.system<platform::InputSystem>().finishRecording();
    if (!options.layoutReport.empty() && !platform::writeLayoutReport(world, options.layoutReport))
        exitCode = 1;
    bool inspected = true;
    if (!options.inspect.empty()) {
        std::string dump = platform::inspectObject(world, options.inspect);
        inspected = !dump.empty();
        std::fputs(dump.c_str(), stdout);
    }
    platform::KeyValueStore& store = platform::KeyValueStore::current();
    if (options.dumpStore) std::fputs(platform::formatStoreDump(store).c_str(), stdout);
    store.close();
    return inspected ? exitCode : kExitBadFlags;
}

} // namespace

int run(const Options& options) {
    // The run's state is on the heap: in a browser the page's frame loop goes
    // on using it after run() has returned.
    auto session = std::make_unique<Session>();
    if (int code = prepareRun(options, *session); code != kExitOk) return code;
    if (int code = openStore(options); code != kExitOk) return code;
    if (int code = chooseWindow(options, session->windowed); code != kExitOk) return code;
    if (int code = loadWorld(options, *session); code != kExitOk) return code;
    if (options.autoplay) session->bot.emplace(double(options.autoplayLimitMinutes.value_or(60.0f)) * 60.0);
    bool inBrowser = false;
    if (!runFrames(options, session, inBrowser)) return 1;
    if (inBrowser) return kExitOk;
    return finishRun(options, *session);
}

} // namespace app
