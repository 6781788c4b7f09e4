#pragma once
// A grazing animal: pauses, walks to a random spot around its home, and
// flinches away (frozen animation) when hit. It is a food source as well.
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace platform {
class Animator;
class Rigidbody;
} // namespace platform

namespace game {

class AnimalBehaviour : public platform::Behaviour {
  public:
    platform::Vec3 initpos{0, 0, 0};
    float gt = 0;
    float grazingradius = 5;
    float movespeed = 1;
    float forcemag = 100;
    float grazetime = 5;
    platform::Ref<platform::Animator> anim;
    float stuntime = 1;
    float stun = 0;
    platform::Vec3 grazepos{0, 0, 0};
    platform::Ref<platform::Rigidbody> rbd;

    void visitFields(platform::FieldVisitor& v) override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

    void gethit(platform::Vec3 dir);
    void newgraze();
};

} // namespace game
