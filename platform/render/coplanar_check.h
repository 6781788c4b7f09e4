#pragma once
// A scene check for flickering ground: two opaque, level top faces at the
// same height that overlap fight in the depth buffer, so the screen shows
// stripes of both. The renderer runs it when a scene loads and warns once
// per pair; level designers raise one of the two a little.
#include <string>
#include <vector>

namespace platform {

class World;

// One line per overlapping pair of active shapes, naming both objects and the height.
std::vector<std::string> coplanarTopFaceWarnings(World& world);

} // namespace platform
