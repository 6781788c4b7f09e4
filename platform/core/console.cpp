/*
 * Sends a line of text to up to four places: stderr, an open log file, a capture buffer and
 * registered listeners. The info, warning and error calls all go through write, which visits those
 * places in that order. Settings, captured lines and listeners share one ConsoleState, kept in a
 * slot of the current ProcessContext, so every static method works on that context's state.
 */
#include "platform/core/console.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/core/color_tags.h"
#include "platform/core/process_context.h"

namespace platform {

namespace {
struct ConsoleState {
    std::FILE* logFile = nullptr;
    bool echo = true;
    bool capturing = false;
    std::vector<ConsoleLine> lines;
    std::vector<std::pair<int, std::function<void(const ConsoleLine&)>>> listeners;
    int nextListener = 1;
};
ConsoleState& state() {
    return ProcessContext::current().slot<ConsoleState>();
}

// Colour tags show as colours only on a terminal (and not when NO_COLOR is
// set); files and pipes keep the tags as written.
bool stderrShowsColour() {
    // Decided once, on the first echoed line; changing NO_COLOR or redirecting stderr later has no
    // effect.
    static const bool terminal = isatty(fileno(stderr)) == 1 && !std::getenv("NO_COLOR");
    return terminal;
}
} // namespace

const char* Console::levelName(LogLevel level) {
    std::string_view name = enumName(level);
    // A value outside the enum has no name and reads as "info", so callers always get a printable
    // string.
    return name.empty() ? "info" : name.data();
}

void Console::write(LogLevel level, std::string_view text) {
    auto& s = state();
    if (s.echo) {
        if (stderrShowsColour()) {
            std::string shown = colorTagsToAnsi(text);
            std::fprintf(stderr, "%s: %s\n", levelName(level), shown.c_str());
        } else {
            // The precision bounds the print, because a string_view need not end in a null byte.
            std::fprintf(stderr, "%s: %.*s\n", levelName(level), int(text.size()), text.data());
        }
    }
    if (s.logFile) {
        std::fprintf(s.logFile, "%s: %.*s\n", levelName(level), int(text.size()), text.data());
        // Flushed per line, so lines already written are not left in the stdio buffer if the
        // process dies.
        std::fflush(s.logFile);
    }
    if (s.capturing) s.lines.push_back({level, std::string(text)});
    if (!s.listeners.empty()) {
        ConsoleLine line{level, std::string(text)};
        // The loop runs over a copy, so a listener removed by an earlier one still gets this line,
        // and one added now first sees the next.
        auto listeners = s.listeners; // a listener may remove itself
        for (auto& [id, listener] : listeners) listener(line);
    }
}

int Console::addListener(std::function<void(const ConsoleLine&)> listener) {
    // Ids count up from 1 and are not reused after removal.
    int id = state().nextListener++;
    state().listeners.emplace_back(id, std::move(listener));
    return id;
}
void Console::removeListener(int id) {
    auto& l = state().listeners;
    std::erase_if(l, [id](auto& e) { return e.first == id; });
}

void Console::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Console::warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Console::error(std::string_view text) {
    write(LogLevel::Error, text);
}

bool Console::openLogFile(const std::string& path) {
    // The old file is closed first, so a failed open leaves no log file at all.
    closeLogFile();
    state().logFile = std::fopen(path.c_str(), "a");
    return state().logFile != nullptr;
}
void Console::closeLogFile() {
    if (state().logFile) std::fclose(state().logFile);
    // Null marks the file as closed, which makes a repeated close do nothing.
    state().logFile = nullptr;
}
void Console::setEchoToStderr(bool echo) {
    state().echo = echo;
}

void Console::startCapture() {
    state().capturing = true;
    state().lines.clear();
}
void Console::stopCapture() {
    state().capturing = false;
}
const std::vector<ConsoleLine>& Console::captured() {
    // This refers to the live buffer: further captured lines or a clear change what the caller
    // sees.
    return state().lines;
}
std::vector<std::string> Console::capturedTexts() {
    std::vector<std::string> out;
    for (auto& l : state().lines) out.push_back(l.text);
    return out;
}
std::vector<std::string> Console::capturedTexts(LogLevel level) {
    std::vector<std::string> out;
    for (auto& l : state().lines)
        if (l.level == level) out.push_back(l.text);
    return out;
}
void Console::clearCaptured() {
    state().lines.clear();
}

} // namespace platform
