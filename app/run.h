#pragma once
#include "app/options.h"

namespace app {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadFlags = 2;
inline constexpr int kExitBadAssets = 3;
inline constexpr int kExitAlreadyRunning = 4;

// Sets everything up from the options and runs the game; returns the exit code.
int run(const Options& options);

} // namespace app
