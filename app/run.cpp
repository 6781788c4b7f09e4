#include "app/run.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "app/autoplay/autoplay_report.h"
#include "app/autoplay/autoplayer.h"
#include "app/new_game.h"
#include "app/setup.h"
#include "framework/startup.h"
#include "platform/animation/animator_controller.h"
#include "platform/assets/asset_directory.h"
#include "platform/assets/inspect.h"
#include "platform/assets/settings_loader.h"
#include "platform/core/application.h"
#include "platform/core/console.h"
#include "platform/core/frame_rate_display.h"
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

// Every controller file must load: a broken one is a bad asset.
bool loadAnimators(const std::string& dir) {
    std::error_code ec;
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") ++files;
    return platform::AnimatorControllers::loadDirectory(dir) == files;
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
};

} // namespace

int run(const Options& options) {
    using platform::Console;
    if (!options.log.empty() && !Console::openLogFile(options.log)) {
        std::fprintf(stderr, "clanwood: cannot open log file \"%s\"\n", options.log.c_str());
        return kExitBadFlags;
    }
    platform::InputPlan input;
    std::string inputError;
    if (!platform::prepareInput({options.input, options.record, options.replay}, input, inputError)) {
        Console::error(inputError);
        return kExitBadFlags;
    }
    std::uint64_t seed = input.seed ? *input.seed : options.seed ? *options.seed : seedFromClock();
    platform::Random::seed(seed);
    Console::info("seed " + std::to_string(seed));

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

    // A window unless asked otherwise or there is no display to open one on.
    bool windowed = !options.headless;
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
    // The run's state is on the heap: in a browser the page's frame loop goes
    // on using it after run() has returned.
    auto session = std::make_unique<Session>();
    platform::World& world = session->world;
    applyScreenOptions(options, windowed);
    world.system<platform::FrameRateDisplay>().setRequested(options.showFps);
    registerAllComponents();
    std::string assetDir = options.assetDir.empty() ? defaultAssetDirectory() : options.assetDir;
    if (!platform::loadAssets(world, {assetDir, platform::dataDirectory(), {}})) return kExitBadAssets;
    platform::applyTimeSettings(world.clock());
    if (!loadAnimators(assetDir + "/animators")) return kExitBadAssets;
    platform::applyReplaySettings(input);
    // The phone starts its cloud SDK with the application, before the framework.
    world.addApplicationLoadHook([] { platform::CloudSdkService::startWithApplication(); });
    KestroSDK::installStartup(world);
    bool loaded = options.scene.empty() ? world.loadFirstScene(0)
                                        : platform::loadFirstSceneFromFile(world, options.scene);
    if (!loaded) return kExitBadAssets;
    if (!platform::startInput(world, input, seed, inputError)) {
        Console::error(inputError);
        return kExitBadFlags;
    }

    long frames = options.frames.value_or(input.endFrame ? long(*input.endFrame) : -1);
    std::optional<Autoplayer>& bot = session->bot;
    if (options.autoplay) bot.emplace(double(options.autoplayLimitMinutes.value_or(60.0f)) * 60.0);
    // Headless, the bot's run ends with its victory or its time limit; in the
    // window it goes on playing until the window closes.
    auto botDone = [&] { return bot && !windowed && (bot->won() || bot->outOfTime(world)); };
#if CLANWOOD_HAS_WINDOW
    if (windowed) {
        platform::WindowOptions window;
        if (bot)
            window.beforeFrame = [s = session.get()] {
                s->bot->beforeFrame(s->world);
                return true;
            };
        if (frames >= 0) window.frames = frames;
        if (options.screen) window.width = options.screen->first, window.height = options.screen->second;
        window.screenshot = options.screenshot;
        if (!options.replay.empty())
            window.fixedFrameTime = options.dt; // replays step the recorded frame time
        const platform::WindowRunResult shown = platform::runWindow(world, window);
        if (!shown.ok) return 1;
        if (shown.continuesInBrowser) {
            session.release(); // the page's frames run the world from here on
            return kExitOk;
        }
        frames = 0;
    }
#endif
    for (long i = 0; frames < 0 || i < frames; ++i) {
        if (bot) bot->beforeFrame(world);
        world.runFrame(options.dt);
        if (platform::Application::quitRequested() || botDone()) break;
    }
    int exitCode = kExitOk;
    if (bot) {
        // Headless, a run without a win is a failure; in the window the player closed it.
        if (!bot->won() && !windowed) {
            Console::error(bot->stuckLine(world));
            exitCode = 1;
        }
        if (!options.report.empty()) {
            std::string reportError;
            if (!writeReportCsv(options.report, bot->samples(), reportError) ||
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
    if (options.dumpStore) std::fputs(platform::formatStoreDump(store).c_str(), stdout);
    store.close();
    return inspected ? exitCode : kExitBadFlags;
}

} // namespace app
