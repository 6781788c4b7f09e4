#pragma once
// The loose pieces of a breakable object, held in place until told to fall.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"

namespace platform {
class Rigidbody;
}

namespace game {

class piecemanager : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::Rigidbody>> rigidbodies;
    float force = 100;
    bool scattered = false;

    void visitFields(platform::FieldVisitor& v) override;
    void awake() override;

    // Lets every piece fall after `time` seconds, pushed in a random direction.
    void breakparts(float time);

private:
    platform::Routine fallAfter(platform::Ref<platform::Rigidbody> piece, float time);
};

} // namespace game
