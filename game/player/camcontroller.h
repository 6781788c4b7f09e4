#pragma once
// The camera rig: follows the player with a lag and turns the finger drag,
// measured on its drag surface, into a walking direction and flag.
#include "game/common/input.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace platform {
class Collider;
class Camera;
} // namespace platform

namespace game {

class camcontroller : public platform::Behaviour {
public:
    platform::Ref<platform::Object> player;
    platform::Vec3 offset{0, 0, 0};
    platform::Ref<platform::Collider> raycastcol;
    platform::Vec3 initialhitpos{0, 0, 0};
    platform::Vec3 currenthitpos{0, 0, 0};
    platform::Vec3 direction{0, 0, 0};
    bool shouldmove = false;
    float movementAllowance = 0;
    platform::Ref<platform::Camera> maincam;
    float followlerprate = 0.1f;

    void visitFields(platform::FieldVisitor& v) override;
    void start() override;
    void update() override;

    // One frame of drag reading, surface alignment and following.
    void step(const PointerSample& pointer);
    void updatecamera();
    void addoffset(platform::Vec3 additionaloffset) { offset += additionaloffset; }

private:
    bool castToSurface(platform::Vec2 screenPoint, platform::Vec3& localHit) const;
};

} // namespace game
