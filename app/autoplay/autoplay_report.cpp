#include "app/autoplay/autoplay_report.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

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

bool drawReportChart(const std::string& script, const std::string& dir, std::string& error) {
    if (!std::filesystem::is_regular_file(script)) {
        error = "--report: the chart script \"" + script + "\" is missing";
        return false;
    }
    // Started directly, not through a shell: the folder is an argument, never a command.
    std::string bash = "bash";
    std::vector<char*> argv{bash.data(), const_cast<char*>(script.c_str()), const_cast<char*>(dir.c_str()),
                            nullptr};
    pid_t pid = 0;
    if (int rc = posix_spawnp(&pid, "bash", nullptr, nullptr, argv.data(), environ); rc != 0) {
        error = "--report: cannot run \"" + script + "\": " + std::strerror(rc);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "--report: \"" + script + "\" could not draw the chart";
        return false;
    }
    return true;
}

} // namespace app
