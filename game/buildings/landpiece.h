#pragma once
// LandPiece: a locked land plot. While the player's body is inside its
// trigger volume, walking or not, gold flows from the player's pool into the
// plot at `drainrate`; when the price is paid the plot opens: `tobedisabled`
// switches off, `tobeenabled` on. Opening during play counts as a won level.
// What is still owed lives in the store, so partial payments survive restarts.
#include <string>
#include <vector>

#include "game/combat/interfaces.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace platform {
class Object;
class Label;
class Animator;
} // namespace platform

namespace game {

class LandPiece : public platform::Behaviour, public PlotIndex {
public:
    // Scene values, in declaration order.
    float costofUnlock = 0; // gold the plot costs
    float drainrate = 0;    // gold per second drawn while the player's body is inside
    int landindex = 0;      // identity in the store key; unique over all plots
    bool unlocked = false;  // never persisted: recomputed at start from the stored cost
    std::vector<platform::Ref<platform::Object>> tobedisabled;
    std::vector<platform::Ref<platform::Object>> tobeenabled;
    platform::Ref<platform::Label> unlockremaining; // the gold still to pay

    void visitFields(platform::FieldVisitor& v) override;

    // Persisted remaining price, read and written straight through the store.
    float costremaining() const;
    void setcostremaining(float value);
    std::string costkey() const; // "REMAINING_COST_OF_LAND_<landindex>"
    int plotindex() const override { return landindex; }

    // Pays `amount` gold (as far as the player has it), shows what is left
    // rounded up, and opens the plot when nothing is left; a plot opened
    // during play (not `atstart`) reports a won level first.
    void tryunlocking(float amount, bool atstart);
    // Opens the plot and tells the tutorial.
    void unlock();
    // Enables `tree`, waits 1 s of game time, disables it (for scene binding).
    platform::Routine starttreeanim(platform::Ref<platform::Animator> tree);

    void start() override;
    void onTriggerStay(platform::Collider& other) override;
};

} // namespace game
