#pragma once
// The animator controller files against what the game's files use: a broken
// controller file stops the run only when a scene or template names it.
#include <set>
#include <string>

namespace app {

// Controller names in the "controller" fields of the scene and template files
// under `assetDir` and of `sceneFile` (when given). Files that are not JSON
// are left out; the asset loader reports them.
std::set<std::string> controllersNamedIn(const std::string& assetDir, const std::string& sceneFile);

// Loads every controller file of `assetDir`/animators. A broken one gets its
// error line and is skipped; false (a bad asset) when a scene or template
// names a controller whose file did not load.
bool loadAnimatorFiles(const std::string& assetDir, const std::string& sceneFile);

} // namespace app
