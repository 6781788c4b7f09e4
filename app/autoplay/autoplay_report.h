#pragma once
// The autoplay report: the pools, troops, plots and clans over game time, as
// a CSV file and a chart drawn from it by scripts/autoplay_chart.sh (gnuplot).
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

// Writes DIR/autoplay.csv; false with `error` when it cannot.
bool writeReportCsv(const std::string& dir, const std::vector<ReportSample>& samples, std::string& error);
// Runs the chart script on DIR/autoplay.csv, making DIR/autoplay.png; false
// with `error` when the script is missing or fails.
bool drawReportChart(const std::string& script, const std::string& dir, std::string& error);

} // namespace app
