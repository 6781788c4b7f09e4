#include "app/run.h"

#include "platform/core/console.h"
#include "platform/core/world.h"

namespace app {

int run(const Options& options) {
    platform::World world;
    long frames = options.frames.value_or(1);
    for (long i = 0; i < frames; ++i) world.runFrame(options.dt);
    return kExitOk;
}

} // namespace app
