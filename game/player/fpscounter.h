#pragma once
// A debug label with the frame rate, shown only with the debug overlay or
// --show-fps; lifts the frame-rate cap when created.
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace platform {
class Label;
}

namespace game {

class FPSCounter : public platform::Behaviour {
public:
    platform::Ref<platform::Label> fps;
    int MaxRate = 9999;
    float TargetFrameRate = 60;
    float currentFrameTime = 0;

    void visitFields(platform::FieldVisitor& v) override;
    void awake() override;
    void start() override;
    void update() override;
};

} // namespace game
