#pragma once
// The executable's command line.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

inline constexpr float kDefaultFrameTime = 1.0f / 60.0f;

struct Options {
    bool headless = false;
    std::optional<long> frames; // run this many frames, then exit
    std::string scene;          // a scene file loaded as the first scene
    std::string dataDir;        // overrides the default data directory
    std::string assetDir;       // overrides the built-in asset folder
    std::optional<std::uint64_t> seed;
    std::optional<float> dt; // headless frame time; kDefaultFrameTime when not given
    std::string input;       // scripted input
    std::string record;
    std::string replay;
    std::string screenshot;
    std::string log;
    std::string inspect;      // object path to print after the run
    std::string writeJournal; // journal of committed store writes, for crash trials
    std::string killInAction; // crash trials: the store batch to kill the game inside
    int killAfterWrites = 0;  // ... after its this-many-th write
    bool dumpStore = false;
    bool newGame = false;                         // move the saved game aside (after asking) and start anew
    bool autoplay = false;                        // the bot plays
    std::optional<float> autoplayLimitMinutes;    // game time it has to win (default 60)
    std::string report;                           // folder for the bot's CSV and chart
    std::string audioOut;                         // WAV file the game's mix is written to
    std::string layoutReport;                     // file for the interface's rectangles after the run
    std::optional<std::pair<int, int>> screen;    // the screen (window) size in pixels
    std::optional<std::array<int, 4>> safeInsets; // left, top, right, bottom in pixels
    bool showFps = false;                         // the frame-rate label without the overlay
    bool help = false;
};

// Fills `out` from the arguments; false with `error` set for an unknown flag
// or a bad value.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usageText();

} // namespace app
