#include "app/autoplay/autoplay_report.h"

namespace app {

// A page cannot start programs: the CSV is written, the chart is drawn from it
// on a desktop with scripts/autoplay_chart.sh.
bool drawReportChart(const std::string&, const std::string& dir, std::string& error) {
    error = "--report: the web build cannot draw the chart; run scripts/autoplay_chart.sh on \"" + dir +
            "/autoplay.csv\" on a desktop";
    return false;
}

} // namespace app
