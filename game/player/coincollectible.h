#pragma once
// A pickup that flies to a point above its target and vanishes there.
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace game {

class coincollectible : public platform::Behaviour {
  public:
    platform::Ref<platform::Object> rotfollow;
    platform::Ref<platform::Object> follow;
    float followlerprate = 1;
    float collectionradius = 1;

    void visitFields(platform::FieldVisitor& v) override;
    // A coin made from a template has no scene target: it flies to the player
    // and turns like the camera.
    void start() override;
    void update() override;
};

} // namespace game
