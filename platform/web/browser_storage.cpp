#include "platform/web/browser_storage.h"

#include <emscripten.h>

#include <cstdint>

#include "platform/core/process_context.h"
#include "platform/services/service_event_log.h"
#include "platform/store/store.h"

namespace platform {

namespace {

// A flush asked for while another runs is made when that one ends (storage.js).
// clang-format off
EM_JS(void, requestBrowserStorageFlush, (), {
    if (Module.clanwoodStorage) Module.clanwoodStorage.flush();
});
// clang-format on

// The writes the last flush carried, in the process context.
struct FlushedWrites {
    std::uint64_t count = 0;
};
std::uint64_t& writesSeen() {
    return ProcessContext::current().slot<FlushedWrites>().count;
}

std::uint64_t writesSoFar() {
    return KeyValueStore::current().writeCount() + ServiceEventLog::appendCount();
}

} // namespace

void flushBrowserStorageIfWritten() {
    if (writesSoFar() == writesSeen()) return;
    flushBrowserStorageNow();
}

void flushBrowserStorageNow() {
    writesSeen() = writesSoFar();
    requestBrowserStorageFlush();
}

} // namespace platform
