#pragma once
// Console lines at information, warning and error level. Every line goes to
// stderr with its level, to the log file when one is open, and to the capture
// that tests read for exact assertions.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/enum_names.h"

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct ConsoleLine {
    LogLevel level;
    std::string text;
    bool operator==(const ConsoleLine&) const = default;
};

class Console {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Also write every line to this file (appending). False when it cannot be opened.
    static bool openLogFile(const std::string& path);
    static void closeLogFile();
    // Stop echoing to stderr (tests that expect many lines keep output short).
    static void setEchoToStderr(bool echo);

    // Capture for tests: lines written since the last clear.
    static void startCapture();
    static void stopCapture();
    static const std::vector<ConsoleLine>& captured();
    static std::vector<std::string> capturedTexts();
    // The captured texts of one level, in order.
    static std::vector<std::string> capturedTexts(LogLevel level);
    static void clearCaptured();

    // Listeners see every line as it is written (the window's console
    // overlay). Returns an id for removal.
    static int addListener(std::function<void(const ConsoleLine&)> listener);
    static void removeListener(int id);

    static const char* levelName(LogLevel level);
};

} // namespace platform

PLATFORM_ENUM_NAMES(platform::LogLevel, "info", "warning", "error")
