#pragma once
// UpgradeCenter: owns the wood-chopping and food-gathering tool levels, the
// only source of per-hit yields for the player and the workers. Once built,
// standing in it opens a panel that buys the next level of either tool with
// wood at a price that grows geometrically. The levels are persisted.
#include "game/buildings/buildable.h"
#include "game/combat/interfaces.h"
#include "game/player/interfaces.h"
#include "platform/core/process_context.h"

namespace platform {
class Button;
}

namespace game {

class UpgradeCenter : public Buildable, public WorkerYields, public ToolYields {
public:
    // The single upgrade centre; set when it starts.
    static inline platform::ProcessInstance<platform::Ref<UpgradeCenter>> instance;

    platform::Ref<platform::Label> foodtoolupgradetext;
    platform::Ref<platform::Label> foodtoolupgradebuttontext;
    platform::Ref<platform::Label> woodtoolupgradetext;
    platform::Ref<platform::Label> woodtoolupgradebuttontext;
    platform::Ref<platform::Button> foodtoolupgradebutton;
    platform::Ref<platform::Button> woodtoolupgradebutton;
    platform::Ref<platform::Object> upgradepanel;
    float woodperhit = 5;
    float workerwoodperhit = 1;
    float woodupgradecost = 500;
    float woodupgradeadditive = 1;
    float woodupgradecostfactor = 1.6f;
    float foodperhit = 5;
    float workerfoodperhit = 1;
    float foodupgradecost = 500;
    float foodupgradecostfactor = 1.6f;
    float foodupgradeadditive = 1;

    void visitFields(platform::FieldVisitor& v) override;

    // Persisted tool levels: "WOODCHOPINDEX", "FOODGATHERINDEX".
    int woodchoppingindex() const;
    void setwoodchoppingindex(int value);
    int foodgatheringindex() const;
    void setfoodgatheringindex(int value);

    float currentwoodperhit() const override;
    float currentfoodperhit() const override;
    float workercurrentwoodperhit() const override;
    float workercurrentfoodperhit() const override;
    float currentwoodupgradecost() const;
    float currentfoodupgradecost() const;
    // num^pow by repeated single-precision multiplication; 1 for pow ≤ 0.
    static float intpow(float num, int pow);

    // Button handlers: buy the next wood or food tool level.
    void increasetoolevel();
    void increasefoodlevel();
    // Refreshes the panel.
    void resetvalues();

    void OnStart() override;
    void functionalityEnter() override;
    void functionalityExit() override;
};

} // namespace game
