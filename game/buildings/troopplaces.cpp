#include "game/buildings/troopplaces.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/layers.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace game {

using namespace platform;

namespace {

// An obstacle counts where it stands between a little above the ground and the
// height at which a troop appears (one unit up), so floors and pads do not.
constexpr float kProbeHeight = 0.75f;
constexpr float kProbeRadius = 0.4f;

// The layers a troop meets, its own left out: other troops are kept clear of by place.
LayerMask obstacleLayers(PhysicsWorld& physics) {
    const int troop = layerFromName("playertroop");
    LayerMask mask = 0;
    for (int layer = 0; layer < kLayerCount; ++layer)
        if (layer != troop && physics.layersCollide(troop, layer)) mask |= LayerMask(1) << layer;
    return mask;
}

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

Vec3 turned(Vec3 p, Vec3 centre, Vec3 turn) {
    const Vec3 d = p - centre;
    return centre + Vec3(d.x * turn.x - d.z * turn.z, d.y, d.x * turn.z + d.z * turn.x);
}

} // namespace

bool TroopPlaces::continues(Vec3 centre, std::uint64_t frame) const {
    return rings_ && frame == frame_ && centre == centre_;
}

void TroopPlaces::begin(World& world, Vec3 centre, Vec3 turn, const std::vector<Vec3>& standing,
                        std::uint64_t frame) {
    centre_ = centre;
    frame_ = frame;
    standing_.clear();
    for (Vec3 p : standing) standing_[cellOf(p)].push_back(p);
    PhysicsWorld& physics = world.system<PhysicsWorld>();
    const LayerMask mask = obstacleLayers(physics);
    RingLayout layout;
    layout.centre = centre;
    layout.firstRadius = kFirstRing;
    layout.spacing = kSpacing;
    // Rings are asked about one at a time, inner first. Each question to physics
    // synchronises it, so the rings are asked about in batches of growing size:
    // an army of a thousand takes a handful of questions, one troop one.
    auto known = std::make_shared<std::vector<std::vector<bool>>>();
    auto blocked = [&physics, mask, centre, turn, layout, known](const std::vector<Vec3>& ring) {
        const std::size_t index = std::size_t(
            std::lround((flatDistance(ring.front(), centre) - layout.firstRadius) / layout.spacing));
        if (index >= known->size()) {
            const std::size_t upto = index + std::max<std::size_t>(1, index);
            std::vector<std::size_t> sizes;
            std::vector<Vec3> probes;
            for (std::size_t k = known->size(); k <= upto; ++k) {
                const float radius = layout.firstRadius + float(k) * layout.spacing;
                const std::vector<Vec3> places = ringOfPlaces(centre, radius, layout.spacing);
                sizes.push_back(places.size());
                for (Vec3 p : places) probes.push_back(turned(p, centre, turn) + Vec3(0, kProbeHeight, 0));
            }
            const std::vector<bool> answers = physics.solidsOverlap(probes, kProbeRadius, mask);
            std::size_t at = 0;
            for (std::size_t size : sizes) {
                known->emplace_back(answers.begin() + std::ptrdiff_t(at),
                                    answers.begin() + std::ptrdiff_t(at + size));
                at += size;
            }
        }
        std::vector<bool> answer = (*known)[index];
        answer.resize(ring.size(), false);
        return answer;
    };
    rings_.emplace(layout, blocked);
    fallback_ = turned(centre + Vec3(kFirstRing, 0, 0), centre, turn);
    turn_ = turn;
}

Vec3 TroopPlaces::next() {
    if (rings_)
        while (std::optional<Vec3> p = rings_->next()) {
            const Vec3 place = turned(*p, centre_, turn_);
            if (!standsNear(place)) return place;
        }
    return fallback_;
}

TroopPlaces::Cell TroopPlaces::cellOf(Vec3 p) const {
    const auto x = std::int64_t(std::floor(p.x / kSpacing));
    const auto z = std::int64_t(std::floor(p.z / kSpacing));
    return (x << 32) ^ (z & 0xffffffff);
}

bool TroopPlaces::standsNear(Vec3 p) const {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
            auto it = standing_.find(cellOf(p + Vec3(float(dx) * kSpacing, 0, float(dz) * kSpacing)));
            if (it == standing_.end()) continue;
            for (Vec3 q : it->second)
                if (std::hypot(p.x - q.x, p.z - q.z) < kSpacing) return true;
        }
    return false;
}

} // namespace game
