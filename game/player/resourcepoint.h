#pragma once
// A tree or food source: a stock that each hit lowers, loose parts that fall
// off as the stock goes, a shake and a "+" pop-up per hit, and regrowth
// through the player when emptied.
#include <vector>

#include "game/player/interactible.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"

namespace platform {
class Rigidbody;
}

namespace game {

class ResourcePoint : public Interactible {
  public:
    int selfreferenceindex = 0;
    platform::TemplateRef resourcebit;
    std::vector<platform::Ref<platform::Rigidbody>> alltreeparts;
    bool resourcetypeFood = false;
    float totalresource = 10;
    float availableresource = 0;
    float respawntime = 5;
    platform::Vec2 treeshake_angle_time{5, 0.1f};
    platform::Vec3 initpos{0, 0, 0};
    float feedbackpos = 2;
    bool alreadyentered = false;
    platform::Vec3 treebodypos{0, 0, 0};
    platform::Vec3 treebodyrot{0, 0, 0};

    void visitFields(platform::FieldVisitor& v) override;
    void onStart() override;
    void PlayerEntered() override;
    void PlayerExited() override;

    // Takes up to `resourceamount` from the stock and returns what was taken;
    // `pl` (the player's own food gathering) only adds a console line.
    float collectresource(float resourceamount, bool pl);
    // Lets one loose part fall: hidden at once, pushed off, destroyed after 1 s.
    void scatterpart(platform::Rigidbody& rbd);
    // Rocks `tree` about its local forward axis once over `shaketime`.
    platform::Routine shaketree(platform::Ref<platform::Object> tree, float shaketime, float shakedist);

  private:
    void showpopup(float amount);
};

} // namespace game
