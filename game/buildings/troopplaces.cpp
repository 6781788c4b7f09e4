#include "game/buildings/troopplaces.h"

#include <cmath>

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
    auto blocked = [&physics, mask, centre, turn](const std::vector<Vec3>& ring) {
        std::vector<Vec3> probes;
        probes.reserve(ring.size());
        for (Vec3 p : ring) probes.push_back(turned(p, centre, turn) + Vec3(0, kProbeHeight, 0));
        return physics.solidsOverlap(probes, kProbeRadius, mask);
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
