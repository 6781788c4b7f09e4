/*
 * Computes the force that keeps crowded troops apart, using a hashed grid of their positions.
 * Troops join and leave a plain list, and either change marks the grid stale. The first separation
 * call after that, or in a new step or frame, rebuilds the grid; later calls read the same
 * snapshot, so troops asked in turn see the same neighbours. A rebuild counts the troops of each
 * bucket, turns the counts into start offsets and then places the entries.
 */
#include "game/combat/troopcrowd.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/combat/troopctrl.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace game {

using namespace platform;

namespace {
// In radians; successive multiples of it point in well-spread directions round the circle.
constexpr float kGoldenAngle = 2.39996323f;

// Floor, not truncation, keeps cells equally wide on both sides of zero: -0.1 falls in cell -1,
// not 0.
int cellIndex(float v) {
    return int(std::floor(v / TroopCrowd::kReach));
}
} // namespace

std::size_t TroopCrowd::bucketOf(int x, int z) const {
    // The bucket count is a power of two and starts_ has one element more, so size - 2 is an
    // all-ones mask: 16 buckets give 17 - 2 = 15. Negative cells wrap to unsigned, which is well
    // defined.
    const auto h = std::uint32_t(x) * 73856093u ^ std::uint32_t(z) * 19349663u;
    return std::size_t(h) & (starts_.size() - 2);
}

void TroopCrowd::join(troopCtrl& troop) {
    if (std::find(members_.begin(), members_.end(), &troop) == members_.end()) members_.push_back(&troop);
    dirty_ = true;
}

void TroopCrowd::leave(troopCtrl& troop) {
    // entries_ may still point at this troop; dirty_ forces a rebuild before they are read again.
    std::erase(members_, &troop);
    dirty_ = true;
}

void TroopCrowd::rebuild() {
    // A power of two, as bucketOf's mask requires: 20 troops need at least 40 buckets and get 64.
    std::size_t buckets = 16;
    while (buckets < 2 * members_.size()) buckets *= 2;
    starts_.assign(buckets + 1, 0);
    // Counted by bucket, then placed: one pass each, no sorting.
    std::vector<std::pair<std::size_t, Entry>> placed;
    placed.reserve(members_.size());
    for (std::size_t i = 0; i < members_.size(); ++i) {
        troopCtrl* t = members_[i];
        if (t->dead) continue; // a dying troop stands out of the way
        const Vec3 p = t->transform().position();
        const std::size_t b = bucketOf(cellIndex(p.x), cellIndex(p.z));
        // Counted one slot up, so that the running sum below leaves each bucket's start in its own
        // slot. Counts 2, 0, 3 become starts 0, 2, 2, 5.
        ++starts_[b + 1];
        placed.push_back({b, {p, t, int(i)}});
    }
    for (std::size_t b = 1; b <= buckets; ++b) starts_[b] += starts_[b - 1];
    entries_.resize(placed.size());
    // A separate write cursor for each bucket, because starts_ must stay intact for the lookups.
    std::vector<std::uint32_t> fill(starts_.begin(), starts_.end() - 1);
    for (auto& [b, e] : placed) entries_[fill[b]++] = e;
    builtAt_ = world_.clock().fixedTime();
    builtFrame_ = world_.clock().frameCount();
    dirty_ = false;
}

Vec3 TroopCrowd::separation(const troopCtrl& self, float strength) {
    const auto& clock = world_.clock();
    if (dirty_ || clock.fixedTime() != builtAt_ || clock.frameCount() != builtFrame_) rebuild();
    const Vec3 at = self.transform().position();
    const int cx = cellIndex(at.x), cz = cellIndex(at.z);
    const std::size_t home = bucketOf(cx, cz);
    // Stays 0 when the troop is not in the grid, as when it is dead.
    int own = 0;
    for (auto it = entries_.begin() + starts_[home], end = entries_.begin() + starts_[home + 1]; it != end;
         ++it)
        if (it->troop == &self) own = it->order;
    // The nine cells' buckets, each once: two cells may share one.
    std::array<std::size_t, 9> buckets;
    std::size_t count = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
            const std::size_t b = bucketOf(cx + dx, cz + dz);
            // A bucket visited twice would push twice for the same neighbour.
            if (std::find(buckets.begin(), buckets.begin() + count, b) == buckets.begin() + count)
                buckets[count++] = b;
        }
    Vec3 push(0);
    for (std::size_t k = 0; k < count; ++k)
        for (auto it = entries_.begin() + starts_[buckets[k]],
                  end = entries_.begin() + starts_[buckets[k] + 1];
             it != end; ++it) {
            if (it->troop == &self) continue;
            Vec3 away(at.x - it->position.x, 0, at.z - it->position.z);
            const float d2 = away.x * away.x + away.z * away.z;
            if (d2 >= kReach * kReach) continue;
            const float d = std::sqrt(d2);
            if (d < 1e-4f) {
                // On the same spot: the pair parts along a direction of its own, each its own way.
                const float a = kGoldenAngle * float(std::min(own, it->order));
                // Both troops take the smaller order, hence the same angle, and opposite signs, so
                // their pushes cancel out as a pair.
                away = Vec3(std::cos(a), 0, std::sin(a)) * (own < it->order ? 1.0f : -1.0f);
            } else {
                away /= d;
            }
            // Fades to nothing at kReach, so there is no jolt at the edge: at distance 0.35 the
            // push is half the strength.
            push += away * (strength * (1 - d / kReach));
        }
    return push;
}

} // namespace game
