#include "app/autoplay/autoplay_report.h"

#include <filesystem>
#include <fstream>

namespace app {

bool writeReportCsv(const std::string& dir, const std::vector<ReportSample>& samples, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = (std::filesystem::path(dir) / "autoplay.csv").string();
    std::ofstream out(path);
    if (!out) {
        error = "--report: cannot write \"" + path + "\"";
        return false;
    }
    out << "time,wood,gold,food,troops,plots,clans,tutorial\n";
    for (const ReportSample& s : samples)
        out << s.time << ',' << s.wood << ',' << s.gold << ',' << s.food << ',' << s.troops << ','
            << s.plotsOpen << ',' << s.clansLeft << ',' << s.tutorialStep << '\n';
    out.close();
    if (!out) {
        error = "--report: cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

} // namespace app
