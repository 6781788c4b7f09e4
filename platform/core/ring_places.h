#pragma once
// Standing places spread over the ground round a centre, so that a crowd made
// at once does not start on top of itself. The places lie on rings of growing
// radius, `spacing` apart on each ring and from ring to ring, so no two are
// closer than `spacing`. A place an obstacle stands on is skipped, and so is a
// place that cannot be walked to from the centre: each place kept links to a
// kept place of the ring inside it (or, on the first ring, to the centre), or
// to a kept neighbour on its own ring, within `linkReach` of it. Rings are made
// one at a time as places are taken, so a small crowd costs a few places.
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/math.h"

namespace platform {

struct RingLayout {
    Vec3 centre{0, 0, 0};  // places share its height
    float firstRadius = 1; // radius of the innermost ring
    float spacing = 1;     // the least distance between two places
    int maxRings = 400;    // the places stop after this many rings
    float linkReach() const { return 1.5f * spacing; }
};

// Tells, for every place of one ring, whether an obstacle stands on it: the
// answer has one entry per place, true where the place is blocked.
using BlockedTest = std::function<std::vector<bool>(const std::vector<Vec3>& ring)>;

class RingPlaces {
public:
    explicit RingPlaces(const RingLayout& layout, BlockedTest blocked = {});

    // The next place outward, ring by ring; none once the rings run out or no
    // place of the last ring could be reached.
    std::optional<Vec3> next();
    const RingLayout& layout() const { return layout_; }

private:
    void makeRing();

    RingLayout layout_;
    BlockedTest blocked_;
    int ring_ = 0; // rings made so far
    bool exhausted_ = false;
    std::vector<Vec3> inner_;     // every place of the ring last made
    std::vector<bool> innerKept_; // which of them were kept
    std::vector<Vec3> current_;   // the kept places of the ring being handed out
    std::size_t handed_ = 0;      // of current_
};

// The places on the ring of radius `radius` round `centre`, evenly spread
// with at least `spacing` between neighbours, starting on the +x axis.
std::vector<Vec3> ringOfPlaces(Vec3 centre, float radius, float spacing);

} // namespace platform
