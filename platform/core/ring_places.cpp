#include "platform/core/ring_places.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

constexpr float kTwoPi = 6.28318530718f;

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The angle of a place round the centre, in [0, 2π).
float angleOf(Vec3 centre, Vec3 p) {
    float a = std::atan2(p.z - centre.z, p.x - centre.x);
    return a < 0 ? a + kTwoPi : a;
}

// Whether a kept place of the inner ring lies within reach of `p`. The inner
// ring's places are evenly spread by angle, so only those near p's are looked at.
bool linksInward(const std::vector<Vec3>& inner, const std::vector<bool>& kept, Vec3 centre, Vec3 p,
                 float reach) {
    if (inner.empty()) return false;
    const int n = int(inner.size());
    const int guess = int(angleOf(centre, p) / kTwoPi * float(n));
    const int look = std::min(n, 3);
    for (int d = -look; d <= look; ++d) {
        const std::size_t i = std::size_t(((guess + d) % n + n) % n);
        if (kept[i] && flatDistance(p, inner[i]) <= reach) return true;
    }
    return false;
}

} // namespace

std::vector<Vec3> ringOfPlaces(Vec3 centre, float radius, float spacing) {
    if (!(radius > 0) || !(spacing > 0) || 2 * radius < spacing) return {centre + Vec3(radius, 0, 0)};
    // The chord between neighbours, 2r·sin(π/n), must be at least `spacing`.
    const int n = std::max(1, int(std::floor(3.14159265f / std::asin(spacing / (2 * radius)))));
    std::vector<Vec3> places;
    places.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const float a = kTwoPi * float(i) / float(n);
        places.push_back(centre + Vec3(radius * std::cos(a), 0, radius * std::sin(a)));
    }
    return places;
}

RingPlaces::RingPlaces(const RingLayout& layout, BlockedTest blocked)
    : layout_(layout), blocked_(std::move(blocked)) {}

std::optional<Vec3> RingPlaces::next() {
    while (handed_ == current_.size()) {
        if (exhausted_ || ring_ >= layout_.maxRings || !(layout_.spacing > 0)) return std::nullopt;
        makeRing();
    }
    return current_[handed_++];
}

void RingPlaces::makeRing() {
    const float radius = layout_.firstRadius + float(ring_) * layout_.spacing;
    const std::vector<Vec3> ring = ringOfPlaces(layout_.centre, radius, layout_.spacing);
    std::vector<bool> blocked = blocked_ ? blocked_(ring) : std::vector<bool>();
    blocked.resize(ring.size(), false);
    const float reach = layout_.linkReach();
    // Linked from inside: the first ring from the centre, the others from the ring before.
    std::vector<bool> linked(ring.size(), false);
    for (std::size_t i = 0; i < ring.size(); ++i)
        linked[i] =
            !blocked[i] && (ring_ == 0 || linksInward(inner_, innerKept_, layout_.centre, ring[i], reach));
    // Then along the ring, both ways round, from place to free neighbouring place.
    const std::size_t n = ring.size();
    for (int pass = 0; pass < 2 && n > 1; ++pass)
        for (std::size_t k = 0; k < 2 * n; ++k) {
            const std::size_t i = pass == 0 ? k % n : (2 * n - 1 - k) % n;
            const std::size_t j = pass == 0 ? (i + 1) % n : (i + n - 1) % n;
            if (linked[i] && !linked[j] && !blocked[j] && flatDistance(ring[i], ring[j]) <= reach)
                linked[j] = true;
        }
    current_.clear();
    for (std::size_t i = 0; i < n; ++i)
        if (linked[i]) current_.push_back(ring[i]);
    handed_ = 0;
    inner_ = ring;
    innerKept_ = linked;
    ++ring_;
    // Nothing of this ring can be reached, so nothing beyond it can either.
    if (current_.empty()) exhausted_ = true;
}

} // namespace platform
