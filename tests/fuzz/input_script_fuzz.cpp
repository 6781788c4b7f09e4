// Fuzz target: any bytes given as an input script or a replay either parse
// or fail with one "FILE line N: ..." error, never crash, and a script that
// parses stays within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::InputScriptResult r = platform::parseInputScript(text, "fuzz.jsonl");
    if (!r.script) {
        if (r.error.rfind("fuzz.jsonl line ", 0) != 0) std::abort();
        return 0;
    }
    if (r.script->eventCount() > 4000000) std::abort();
    if (r.script->screen && (r.script->screen->x < 1 || r.script->screen->y < 1)) std::abort();
    return 0;
}
