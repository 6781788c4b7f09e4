#pragma once
// Everything the game needs registered and installed before its first scene.
#include <string>

namespace platform {
class World;
}

namespace app {

// Adds every component class of the runtime, the framework and the game to the registry.
void registerAllComponents();
// The asset folder the build was made from (or CLANWOOD_ASSET_DIR at run time).
std::string defaultAssetDirectory();
// The script that draws the autoplay chart: scripts/autoplay_chart.sh of the clone the build was made from.
std::string chartScriptPath();

} // namespace app
