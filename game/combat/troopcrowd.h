#pragma once
// TroopCrowd: keeps the troops of a world apart. Troops do not meet one
// another in physics (the layer matrix leaves the pair out), so a crowd of any
// size costs no contact pairs; instead each troop that steers is pushed away
// from the troops nearer than kReach, the harder the nearer, by a force added
// to its steering. The troops' positions are put in a grid once per physics
// step, at the first question of the step, so each troop looks only at its
// own and the neighbouring cells.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/system.h"

namespace platform {
class World;
}

namespace game {

class troopCtrl;

class TroopCrowd : public platform::System {
public:
    // Troops nearer than this push apart: a troop is 0.6 across.
    static constexpr float kReach = 0.7f;

    explicit TroopCrowd(platform::World& world) : world_(world) {}

    // A troop joins while it is enabled.
    void join(troopCtrl& troop);
    void leave(troopCtrl& troop);

    // The force pushing `self` away from its near neighbours: for each, along
    // the ground away from it, `strength` × (1 − distance / kReach).
    platform::Vec3 separation(const troopCtrl& self, float strength);

private:
    struct Entry {
        platform::Vec3 position;
        const troopCtrl* troop;
        int order; // in the members' list, for a pair on one spot
    };
    // The grid's cells are hashed into a table twice the crowd's size; a
    // bucket may hold troops of another cell too, which the distance leaves out.
    std::size_t bucketOf(int x, int z) const;
    void rebuild();

    platform::World& world_;
    std::vector<troopCtrl*> members_;
    std::vector<Entry> entries_;        // by bucket
    std::vector<std::uint32_t> starts_; // bucket b holds entries_[starts_[b], starts_[b + 1])
    double builtAt_ = -1;               // the fixed-step time of the grid
    std::uint64_t builtFrame_ = 0;
    bool dirty_ = true; // a troop joined or left since the grid was built
};

} // namespace game
