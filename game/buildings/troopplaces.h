#pragma once
// Where troops made or sent round a point stand: places on rings round it
// (platform/core/ring_places.h) that no obstacle stands on, that can be walked
// to from the point, and that no troop already standing there is near. One
// spread serves every troop placed round the same point in one frame, so an
// army made at once takes the places ring by ring.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ring_places.h"

namespace platform {
class World;
}

namespace game {

class TroopPlaces {
public:
    // Two troops' places are at least this far apart: a troop is 0.6 across.
    static constexpr float kSpacing = 0.8f;
    // The innermost ring: the troop stands one unit from the point.
    static constexpr float kFirstRing = 1;

    // Whether the spread begun last is still the one for `centre` in this frame.
    bool continues(platform::Vec3 centre, std::uint64_t frame) const;
    // A new spread round `centre`, its rings turned by `turn` (a unit direction
    // in the ground plane), keeping clear of the troops standing at `standing`.
    void begin(platform::World& world, platform::Vec3 centre, platform::Vec3 turn,
               const std::vector<platform::Vec3>& standing, std::uint64_t frame);
    // The next free place; the first ring's first place when every ring is full.
    platform::Vec3 next();

private:
    using Cell = std::int64_t;
    Cell cellOf(platform::Vec3 p) const;
    bool standsNear(platform::Vec3 p) const;

    std::optional<platform::RingPlaces> rings_;
    platform::Vec3 centre_{0, 0, 0};
    platform::Vec3 turn_{1, 0, 0};
    platform::Vec3 fallback_{0, 0, 0};
    std::uint64_t frame_ = 0;
    // The troops standing when the spread began, by grid cell of kSpacing.
    std::unordered_map<Cell, std::vector<platform::Vec3>> standing_;
};

} // namespace game
