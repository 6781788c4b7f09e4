#pragma once
// HintBeacon: a hint's beacon that stands on a plot's gold pad while the plot
// is locked and moves on to what the plot holds (its clan) once it is bought.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace platform {
class Object;
}

namespace game {

class LandPiece;

class HintBeacon : public platform::Behaviour {
public:
    platform::Ref<LandPiece> plot;         // the plot whose pad the beacon marks
    platform::Ref<platform::Object> after; // where it stands once the plot is open

    void visitFields(platform::FieldVisitor& v) override;
    void lateUpdate() override;
};

} // namespace game
