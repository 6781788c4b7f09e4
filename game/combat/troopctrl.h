#pragma once
// A player troop. Only what the first slice calls is declared here; the
// troops' own behaviour comes with the combat work.
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace platform {
class Transform;
}

namespace game {

class PLayerMoveCtrl;
class ResourcePoint;

class troopCtrl : public platform::Behaviour {
  public:
    platform::Ref<PLayerMoveCtrl> player;
    platform::Ref<ResourcePoint> resource;

    void visitFields(platform::FieldVisitor& v) override;

    // Filled in by the combat work; do nothing for now.
    void endcollecting() {}
    void startbuilding(platform::Transform* /*building*/) {}
    void stopbuilding() {}
};

} // namespace game
