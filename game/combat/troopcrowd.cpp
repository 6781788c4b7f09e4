#include "game/combat/troopcrowd.h"

#include <algorithm>
#include <cmath>

#include "game/combat/troopctrl.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace game {

using namespace platform;

namespace {
constexpr float kGoldenAngle = 2.39996323f;

int cellIndex(float v) {
    return int(std::floor(v / TroopCrowd::kReach));
}
} // namespace

std::int64_t TroopCrowd::cellOf(int x, int z) {
    return (std::int64_t(x) << 32) ^ std::int64_t(std::uint32_t(z));
}

void TroopCrowd::join(troopCtrl& troop) {
    if (std::find(members_.begin(), members_.end(), &troop) == members_.end()) members_.push_back(&troop);
    dirty_ = true;
}

void TroopCrowd::leave(troopCtrl& troop) {
    std::erase(members_, &troop);
    dirty_ = true;
}

void TroopCrowd::rebuild() {
    grid_.clear();
    grid_.reserve(members_.size());
    for (std::size_t i = 0; i < members_.size(); ++i) {
        troopCtrl* t = members_[i];
        if (t->dead) continue; // a dying troop stands out of the way
        const Vec3 p = t->transform().position();
        grid_.push_back({cellOf(cellIndex(p.x), cellIndex(p.z)), p, t, int(i)});
    }
    std::stable_sort(grid_.begin(), grid_.end());
    builtAt_ = world_.clock().fixedTime();
    builtFrame_ = world_.clock().frameCount();
    dirty_ = false;
}

Vec3 TroopCrowd::separation(const troopCtrl& self, float strength) {
    const auto& clock = world_.clock();
    if (dirty_ || clock.fixedTime() != builtAt_ || clock.frameCount() != builtFrame_) rebuild();
    const Vec3 at = self.transform().position();
    const int cx = cellIndex(at.x), cz = cellIndex(at.z);
    auto cell = [&](int dx, int dz) {
        return std::equal_range(grid_.begin(), grid_.end(), Entry{cellOf(cx + dx, cz + dz), {}, nullptr, 0});
    };
    int own = 0;
    for (auto [it, end] = cell(0, 0); it != end; ++it)
        if (it->troop == &self) own = it->order;
    Vec3 push(0);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
            for (auto [it, end] = cell(dx, dz); it != end; ++it) {
                if (it->troop == &self) continue;
                Vec3 away(at.x - it->position.x, 0, at.z - it->position.z);
                const float d = std::sqrt(away.x * away.x + away.z * away.z);
                if (d >= kReach) continue;
                if (d < 1e-4f) {
                    // On the same spot: the pair parts along a direction of its own, each its own way.
                    const float a = kGoldenAngle * float(std::min(own, it->order));
                    away = Vec3(std::cos(a), 0, std::sin(a)) * (own < it->order ? 1.0f : -1.0f);
                } else {
                    away /= d;
                }
                push += away * (strength * (1 - d / kReach));
            }
    return push;
}

} // namespace game
