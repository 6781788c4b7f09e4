#pragma once
// The autoplay report: the pools, troops, plots and clans over game time, as
// a CSV file and a chart drawn from it by scripts/autoplay_chart.sh (gnuplot),
// and the game's milestones, which scripts/balance.sh gathers over many seeds.
#include <string>
#include <vector>

namespace app {

struct ReportSample {
    double time = 0; // game seconds
    float wood = 0, gold = 0, food = 0;
    int troops = 0;
    int plotsOpen = 0;
    int clansLeft = 0;
    int tutorialStep = 0;
};

// A milestone of the game: `start`, `step1`..`step8`, `clan:<name>`, then
// `victory` or `stuck` (its note the reason), with the pools at that time.
struct Milestone {
    std::string milestone;
    double time = 0; // game seconds
    float wood = 0, gold = 0, food = 0;
    int troops = 0;
    int troopsLost = 0;
    int attemptsFailed = 0;
    std::string note;
};

// Writes DIR/autoplay.csv; false with `error` when it cannot.
bool writeReportCsv(const std::string& dir, const std::vector<ReportSample>& samples, std::string& error);
// Writes DIR/milestones.csv, one row per milestone; false with `error` when it cannot.
bool writeMilestonesCsv(const std::string& dir, const std::vector<Milestone>& milestones, std::string& error);
// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text);
// Runs the chart script on DIR/autoplay.csv, making DIR/autoplay.png; false
// with `error` when the script is missing or fails.
bool drawReportChart(const std::string& script, const std::string& dir, std::string& error);

} // namespace app
