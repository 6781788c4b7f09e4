#pragma once
// Keeps an object turned like the camera, so flat things face the viewer.
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace game {

class CamFacer : public platform::Behaviour {
  public:
    platform::Ref<platform::Object> cam; // the main camera's object when not set

    void visitFields(platform::FieldVisitor& v) override;
    void start() override;
    void update() override;
};

} // namespace game
