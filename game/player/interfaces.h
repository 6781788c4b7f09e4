#pragma once
// What the player (player/) calls in the folders above it, each through an
// interface the class there implements: the army that gathers beside the
// player (Baracking) through provider<>(), the tools' yields (UpgradeCenter)
// through the player's `UpgradeRef`, a troop the player spawns (troopCtrl),
// and the check of the troop template (combat's, named when combat's
// components are registered).
#include <string_view>
#include <vector>

namespace platform {
class Object;
struct TemplateRef;
} // namespace platform

namespace game {

class PLayerMoveCtrl;
class ResourcePoint;

class ArmyWork {
public:
    // Sends the troops to the points round the player, spread over them.
    virtual void disributeresources(const std::vector<ResourcePoint*>& resources) = 0;
    // Every troop stops gathering.
    virtual void endcollecting() = 0;
    // True when a troop gathers at `point`.
    virtual bool harvests(const ResourcePoint* point) const = 0;
    // Every troop stops building.
    virtual void stopbuilding() = 0;

protected:
    ~ArmyWork() = default;
};

class ToolYields {
public:
    virtual float currentwoodperhit() const = 0;
    virtual float currentfoodperhit() const = 0;

protected:
    ~ToolYields() = default;
};

class PlayerTroop {
public:
    // The troop follows `player`.
    virtual void followplayer(PLayerMoveCtrl* player) = 0;

protected:
    ~PlayerTroop() = default;
};

// True when `troop` names a usable troop template, else one error line naming
// `owner` and `field` (see game/combat/trooptemplate.h).
using TroopTemplateCheck = bool (*)(const platform::TemplateRef& troop, const platform::Object& owner,
                                    std::string_view field);
struct TroopTemplateCheckSlot {
    TroopTemplateCheck check = nullptr;
};

} // namespace game
