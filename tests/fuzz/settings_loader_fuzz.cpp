// Fuzz target: any bytes given as the game's settings file or as a local
// override either merge or fail with error lines, and never crash; what is
// merged always holds a fixed step the clock can run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/assets/settings_loader.h"
#include "platform/core/clock.h"
#include "platform/core/console.h"
#include "platform/core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        platform::Console::setEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool local : {false, true}) {
        platform::Settings settings;
        platform::setDefaultSettings(settings);
        if (local)
            platform::mergeLocalSettingsText(settings, text, "fuzz.json");
        else
            platform::mergeSettingsText(settings, text, "fuzz.json");
        platform::Clock clock;
        platform::applyTimeSettings(settings, clock);
        const float step = clock.fixedDeltaTime();
        if (!(step >= 0.00099f && step <= 1.0f)) std::abort();
    }
    return 0;
}
