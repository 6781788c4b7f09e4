#include "app/new_game.h"

#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "platform/core/console.h"

namespace app {

namespace fs = std::filesystem;

bool moveSavedGameAside(const std::string& storePath, const std::string& stamp, std::string& movedTo,
                        std::string& error) {
    movedTo.clear();
    std::error_code ec;
    if (!fs::exists(storePath, ec)) return true;
    const std::string target = storePath + "." + stamp + ".old";
    if (fs::exists(target, ec)) {
        error = "cannot start a new game: \"" + target + "\" is already there";
        return false;
    }
    // The journal files first, so a failure leaves the store itself in place.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = storePath + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, target + suffix, ec);
        if (ec) {
            error = "cannot move \"" + from + "\" aside: " + ec.message();
            return false;
        }
    }
    fs::rename(storePath, target, ec);
    if (ec) {
        error = "cannot move \"" + storePath + "\" aside: " + ec.message();
        return false;
    }
    movedTo = target;
    return true;
}

bool confirmNewGame(const std::string& storePath, std::FILE* in, std::FILE* out) {
    std::fprintf(out, "Start a new game? The saved game in %s is moved aside. [y/N] ", storePath.c_str());
    std::fflush(out);
    char line[64] = {};
    if (!std::fgets(line, sizeof line, in)) return false;
    std::string answer;
    for (char* c = line; *c && *c != '\n'; ++c) answer += char(std::tolower(static_cast<unsigned char>(*c)));
    return answer == "y" || answer == "yes";
}

bool startNewGame(const std::string& storePath) {
    std::error_code ec;
    if (!fs::exists(storePath, ec)) {
        platform::Console::info("no saved game in \"" + storePath + "\"; starting a new game");
        return true;
    }
    if (isatty(fileno(stdin)) == 1 && !confirmNewGame(storePath, stdin, stderr)) {
        platform::Console::info("new game declined; the saved game stays");
        return false;
    }
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string movedTo, error;
    if (!moveSavedGameAside(storePath, stamp, movedTo, error)) {
        platform::Console::error(error);
        return false;
    }
    platform::Console::info("new game: the saved game moved to \"" + movedTo + "\"");
    return true;
}

} // namespace app
