#include "app/options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <functional>

namespace app {

const char* usageText() {
    return "usage: clanwood [flags]\n"
           "  --headless          run without a window\n"
           "  --frames N          run N frames, then exit\n"
           "  --dt S              headless frame time in seconds (default 1/60)\n"
           "  --scene FILE        load this scene file as the first scene\n"
           "  --data-dir DIR      where the store and logs live\n"
           "  --asset-dir DIR     the asset folder (default: the built-in one)\n"
           "  --seed N            seed the random generator\n"
           "  --input FILE        play a scripted input file\n"
           "  --record FILE       record the player's input (with the seed)\n"
           "  --replay FILE       replay a recorded run\n"
           "  --screenshot FILE   write a PNG of the last frame (with --frames)\n"
           "  --inspect PATH      print an object's components and fields after the run\n"
           "  --dump-store        print every store entry after the run\n"
           "  --log FILE          also write console lines to FILE\n"
           "  --new-game          move the saved game aside (asks first on a terminal)\n"
           "  --write-journal FILE  log each store write, then its commit, to FILE\n"
           "  --kill-in-action A:K  crash trials: SIGKILL after the K-th store write of action A\n"
           "  --autoplay          let the bot play a fresh game to victory (exit 1 if it gets stuck)\n"
           "  --autoplay-limit M  minutes of game time the bot has to win (default 60)\n"
           "  --report DIR        with --autoplay, write autoplay.csv, .png and milestones.csv to DIR\n"
           "  --audio-out FILE    write the game's sound to a 48 kHz WAV file (window or headless)\n"
           "  --screen WxH        the screen (or window) size in pixels, e.g. 1170x2532\n"
           "  --safe-insets L,T,R,B  pixels at each edge kept clear (a phone's notch, home bar)\n"
           "  --layout-report FILE  after the run, write each visible interface element's\n"
           "                      rectangle (path, x, y, width, height from the top-left) to FILE\n"
           "  --show-fps          show the frame-rate label (otherwise only with the F1 overlay)\n"
           "  --help              this text\n";
}

namespace {

template <class T> bool parseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// "W<sep>H..." as whole numbers, each within [low, high].
template <std::size_t N>
bool parseNumberList(const std::string& s, char sep, int low, int high, std::array<int, N>& out) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < N; ++k) {
        std::size_t end = k + 1 < N ? s.find(sep, at) : s.size();
        if (end == std::string::npos || !parseNumber(s.substr(at, end - at), out[k])) return false;
        if (out[k] < low || out[k] > high) return false;
        at = end + 1;
    }
    return true;
}

// One flag: its name, whether a value follows it, and what it sets. A flag
// with a value gets it in `value`; `apply` sets `error` when it refuses it.
struct Flag {
    const char* name;
    bool takesValue;
    std::function<bool(Options&, const std::string& value, std::string& error)> apply;
};

Flag onOff(const char* name, bool Options::*member) {
    return {name, false, [member](Options& o, const std::string&, std::string&) {
                o.*member = true;
                return true;
            }};
}

Flag text(const char* name, std::string Options::*member) {
    return {name, true, [member](Options& o, const std::string& v, std::string&) {
                o.*member = v;
                return true;
            }};
}

bool refuse(std::string& error, const std::string& flag, const char* wants, const std::string& v) {
    error = flag + " takes " + wants + ", not \"" + v + "\"";
    return false;
}

bool setFrames(Options& o, const std::string& v, std::string& e) {
    long n = 0;
    if (!parseNumber(v, n) || n < 0) return refuse(e, "--frames", "a whole number of frames", v);
    o.frames = n;
    return true;
}

bool setSeed(Options& o, const std::string& v, std::string& e) {
    std::uint64_t n = 0;
    if (!parseNumber(v, n)) return refuse(e, "--seed", "a whole number", v);
    o.seed = n;
    return true;
}

bool setFrameTime(Options& o, const std::string& v, std::string& e) {
    float f = 0;
    if (!parseNumber(v, f) || !std::isfinite(f) || f <= 0 || f > 1)
        return refuse(e, "--dt", "a frame time in seconds above 0 and at most 1", v);
    o.dt = f;
    return true;
}

bool setAutoplayLimit(Options& o, const std::string& v, std::string& e) {
    float f = 0;
    if (!parseNumber(v, f) || !std::isfinite(f) || f <= 0)
        return refuse(e, "--autoplay-limit", "minutes of game time above 0", v);
    o.autoplayLimitMinutes = f;
    return true;
}

bool setScreen(Options& o, const std::string& v, std::string& e) {
    std::array<int, 2> size{};
    if (!parseNumberList(v, 'x', 1, 16384, size))
        return refuse(e, "--screen", "a size in pixels as WIDTHxHEIGHT (1 to 16384 each)", v);
    o.screen = std::pair{size[0], size[1]};
    return true;
}

bool setSafeInsets(Options& o, const std::string& v, std::string& e) {
    std::array<int, 4> insets{};
    if (!parseNumberList(v, ',', 0, 16384, insets))
        return refuse(e, "--safe-insets", "four pixel counts LEFT,TOP,RIGHT,BOTTOM", v);
    o.safeInsets = insets;
    return true;
}

// "ACTION:K": the store batch to kill the game inside, after its K-th write.
bool setKillInAction(Options& o, const std::string& v, std::string& e) {
    const std::size_t colon = v.rfind(':');
    int k = 0;
    if (colon == std::string::npos || colon == 0 || !parseNumber(v.substr(colon + 1), k) || k < 1)
        return refuse(e, "--kill-in-action", "ACTION:K with K a write count from 1", v);
    o.killInAction = v.substr(0, colon);
    o.killAfterWrites = k;
    return true;
}

// Every flag; a new one is one more line here (and one in usageText).
const std::vector<Flag>& flagTable() {
    static const std::vector<Flag> table = {
        onOff("--headless", &Options::headless),
        onOff("--dump-store", &Options::dumpStore),
        onOff("--new-game", &Options::newGame),
        onOff("--help", &Options::help),
        onOff("-h", &Options::help),
        onOff("--autoplay", &Options::autoplay),
        {"--frames", true, setFrames},
        {"--seed", true, setSeed},
        {"--dt", true, setFrameTime},
        {"--autoplay-limit", true, setAutoplayLimit},
        {"--kill-in-action", true, setKillInAction},
        text("--scene", &Options::scene),
        text("--data-dir", &Options::dataDir),
        text("--asset-dir", &Options::assetDir),
        text("--input", &Options::input),
        text("--record", &Options::record),
        text("--replay", &Options::replay),
        text("--screenshot", &Options::screenshot),
        text("--log", &Options::log),
        text("--inspect", &Options::inspect),
        text("--write-journal", &Options::writeJournal),
        text("--report", &Options::report),
        text("--audio-out", &Options::audioOut),
        text("--layout-report", &Options::layoutReport),
        onOff("--show-fps", &Options::showFps),
        {"--screen", true, setScreen},
        {"--safe-insets", true, setSafeInsets},
    };
    return table;
}

const Flag* findFlag(const std::string& name) {
    for (const Flag& flag : flagTable())
        if (name == flag.name) return &flag;
    return nullptr;
}

// Flags that are each fine but do not go together.
bool checkCombinations(const Options& o, std::string& error) {
    if (!o.input.empty() && !o.replay.empty()) {
        error = "--input and --replay cannot be used together";
        return false;
    }
    if ((!o.report.empty() || o.autoplayLimitMinutes) && !o.autoplay) {
        error = std::string(o.report.empty() ? "--autoplay-limit" : "--report") + " needs --autoplay";
        return false;
    }
    if (o.autoplay && (!o.input.empty() || !o.replay.empty())) {
        error = "--autoplay plays by itself; drop --input and --replay";
        return false;
    }
    if (!o.screenshot.empty() && !o.frames) {
        error = "--screenshot needs --frames";
        return false;
    }
    return true;
}

} // namespace

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Flag* flag = findFlag(a);
        if (!flag) {
            error = "unknown flag \"" + a + "\"";
            return false;
        }
        std::string value;
        if (flag->takesValue) {
            // "--scene --headless" forgot the file: a flag is never taken as a value.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            value = args[++i];
        }
        if (!flag->apply(o, value, error)) return false;
    }
    return checkCombinations(o, error);
}

} // namespace app
