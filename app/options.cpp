#include "app/options.h"

#include <charconv>
#include <cmath>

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
           "  --autoplay          let the bot play a fresh game to victory (exit 1 if it gets stuck)\n"
           "  --autoplay-limit M  minutes of game time the bot has to win (default 60)\n"
           "  --report DIR        with --autoplay, write autoplay.csv and autoplay.png to DIR\n"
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
} // namespace

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            // "--scene --headless" forgot the file: a flag is never taken as a value.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--dump-store")
            o.dumpStore = true;
        else if (a == "--new-game")
            o.newGame = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return false;
            if (!parseNumber(v, n) || n < 0) {
                error = "--frames takes a whole number of frames, not \"" + v + "\"";
                return false;
            }
            o.frames = n;
        } else if (a == "--seed") {
            std::uint64_t n = 0;
            if (!value(v)) return false;
            if (!parseNumber(v, n)) {
                error = "--seed takes a whole number, not \"" + v + "\"";
                return false;
            }
            o.seed = n;
        } else if (a == "--dt") {
            float f = 0;
            if (!value(v)) return false;
            if (!parseNumber(v, f) || !std::isfinite(f) || f <= 0 || f > 1) {
                error = "--dt takes a frame time in seconds above 0 and at most 1, not \"" + v + "\"";
                return false;
            }
            o.dt = f;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--asset-dir") {
            if (!value(o.assetDir)) return false;
        } else if (a == "--input") {
            if (!value(o.input)) return false;
        } else if (a == "--record") {
            if (!value(o.record)) return false;
        } else if (a == "--replay") {
            if (!value(o.replay)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--log") {
            if (!value(o.log)) return false;
        } else if (a == "--inspect") {
            if (!value(o.inspect)) return false;
        } else if (a == "--write-journal") {
            if (!value(o.writeJournal)) return false;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--autoplay-limit") {
            float f = 0;
            if (!value(v)) return false;
            if (!parseNumber(v, f) || !std::isfinite(f) || f <= 0) {
                error = "--autoplay-limit takes minutes of game time above 0, not \"" + v + "\"";
                return false;
            }
            o.autoplayLimitMinutes = f;
        } else if (a == "--report") {
            if (!value(o.report)) return false;
        } else if (a == "--layout-report") {
            if (!value(o.layoutReport)) return false;
        } else if (a == "--show-fps") {
            o.showFps = true;
        } else if (a == "--screen") {
            std::array<int, 2> size{};
            if (!value(v)) return false;
            if (!parseNumberList(v, 'x', 1, 16384, size)) {
                error =
                    "--screen takes a size in pixels as WIDTHxHEIGHT (1 to 16384 each), not \"" + v + "\"";
                return false;
            }
            o.screen = std::pair{size[0], size[1]};
        } else if (a == "--safe-insets") {
            std::array<int, 4> insets{};
            if (!value(v)) return false;
            if (!parseNumberList(v, ',', 0, 16384, insets)) {
                error = "--safe-insets takes four pixel counts LEFT,TOP,RIGHT,BOTTOM, not \"" + v + "\"";
                return false;
            }
            o.safeInsets = insets;
        } else {
            error = "unknown flag \"" + a + "\"";
            return false;
        }
    }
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
    if (o.screen && !o.replay.empty()) {
        error = "--screen cannot be used with --replay (the recording holds its screen)";
        return false;
    }
    if (!o.screenshot.empty() && !o.frames) {
        error = "--screenshot needs --frames";
        return false;
    }
    return true;
}

} // namespace app
