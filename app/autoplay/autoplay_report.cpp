/*
 * Turns the run's samples and milestones into two CSV files in a given directory. Both writers
 * open the file, write a header and rows, and finish through the same closing check, which decides
 * the result and fills in the error. Column order is fixed separately in the header text and the
 * row output, so the two must change together.
 */
#include "app/autoplay/autoplay_report.h"

#include <filesystem>
#include <fstream>

namespace app {

namespace {

// Opens DIR/NAME for writing, making DIR when it is missing.
bool openIn(const std::string& dir, const char* name, std::ofstream& out, std::string& path) {
    // The code is not examined: if the directory could not be made, opening the file fails and
    // reports it.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    path = (std::filesystem::path(dir) / name).string();
    out.open(path);
    return bool(out);
}

bool closed(std::ofstream& out, const std::string& path, std::string& error) {
    // Closing flushes the buffer, so a full disk may show only here. Closing a stream that never
    // opened also sets its fail state, which gives openIn's failures the same error text.
    out.close();
    if (out) return true;
    error = "--report: cannot write \"" + path + "\"";
    return false;
}

} // namespace

std::string csvField(const std::string& text) {
    // Plain text passes unchanged; a "b", c becomes "a ""b"", c".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

bool writeReportCsv(const std::string& dir, const std::vector<ReportSample>& samples, std::string& error) {
    std::ofstream out;
    std::string path;
    if (!openIn(dir, "autoplay.csv", out, path)) return closed(out, path, error);
    out << "time,wood,gold,food,troops,plots,clans,tutorial\n";
    for (const ReportSample& s : samples)
        out << s.time << ',' << s.wood << ',' << s.gold << ',' << s.food << ',' << s.troops << ','
            << s.plotsOpen << ',' << s.clansLeft << ',' << s.tutorialStep << '\n';
    return closed(out, path, error);
}

bool writeMilestonesCsv(const std::string& dir, const std::vector<Milestone>& milestones,
                        std::string& error) {
    std::ofstream out;
    std::string path;
    if (!openIn(dir, "milestones.csv", out, path)) return closed(out, path, error);
    out << "milestone,time,wood,gold,food,troops,troops_lost,attempts_failed,note\n";
    // Names and notes are free text, and a stuck note can list the pools with commas, so both go
    // through csvField.
    for (const Milestone& m : milestones)
        out << csvField(m.milestone) << ',' << m.time << ',' << m.wood << ',' << m.gold << ',' << m.food
            << ',' << m.troops << ',' << m.troopsLost << ',' << m.attemptsFailed << ',' << csvField(m.note)
            << '\n';
    return closed(out, path, error);
}

} // namespace app
