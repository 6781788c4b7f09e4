// store_probe [--as-nobody] FILE ACTION...
// Opens the store FILE, prints "result <open result>", then runs each action:
//   int:KEY=N  float:KEY=X  string:KEY=TEXT  big:KEY=N (N bytes of 'x')
//   remove:KEY  limit:N (file size limit of N bytes)  unlimit  dump  status  kill (SIGKILL itself)
//   batch:NAME (opens a batch)  commit (ends the innermost)  killin:NAME=K  checkpoint
// and prints every console error line as "error: <text>".
#include "platform/core/console.h"
#include "platform/store/store.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

const char* resultName(StoreOpenResult result) {
    switch (result) {
    case StoreOpenResult::Opened:
        return "Opened";
    case StoreOpenResult::Recovered:
        return "Recovered";
    case StoreOpenResult::InMemory:
        return "InMemory";
    case StoreOpenResult::Locked:
        return "Locked";
    }
    return "?";
}

void printErrors() {
    for (const auto& line : Console::captured()) std::printf("error: %s\n", line.text.c_str());
    Console::clearCaptured();
}

// Root ignores file permissions; the read-only tests run as nobody instead.
bool dropPrivileges() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    if (first < argc && std::string(argv[first]) == "--as-nobody") {
        if (!dropPrivileges()) return 3;
        ++first;
    }
    if (first >= argc) return 2;
    Console::setEchoToStderr(false);
    Console::startCapture();
    KeyValueStore& store = KeyValueStore::current();
    std::printf("result %s\n", resultName(store.open(argv[first])));
    printErrors();
    std::vector<std::unique_ptr<StoreBatch>> batches;
    for (int i = first + 1; i < argc; ++i) {
        const std::string action = argv[i];
        const auto colon = action.find(':');
        const std::string verb = action.substr(0, colon);
        const std::string rest = colon == std::string::npos ? "" : action.substr(colon + 1);
        const auto equals = rest.find('=');
        const std::string key = rest.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : rest.substr(equals + 1);
        if (verb == "int")
            store.setInt(key, std::atoi(value.c_str()));
        else if (verb == "float")
            store.setFloat(key, std::strtof(value.c_str(), nullptr));
        else if (verb == "string")
            store.setString(key, value);
        else if (verb == "big")
            store.setString(key, std::string(std::strtoul(value.c_str(), nullptr, 10), 'x'));
        else if (verb == "remove")
            store.remove(key);
        else if (verb == "limit") {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
            const rlimit limit{std::strtoul(rest.c_str(), nullptr, 10), RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
        } else if (verb == "unlimit") {
            const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
        } else if (verb == "batch")
            batches.push_back(std::make_unique<StoreBatch>(store, rest));
        else if (verb == "commit" && !batches.empty())
            batches.pop_back();
        else if (verb == "killin")
            store.killInsideBatch(key, std::atoi(value.c_str()));
        else if (verb == "checkpoint")
            store.checkpoint();
        else if (verb == "dump")
            std::fputs(formatStoreDump(store).c_str(), stdout);
        else if (verb == "status")
            std::printf("persistent %d\n", int(store.persistent()));
        else if (verb == "kill") {
            std::fflush(stdout);
            std::raise(SIGKILL);
        } else
            return 2;
        printErrors();
    }
    return 0;
}
