#pragma once
// ConfettiBurst: a shower of small coloured pieces over a screen-space
// interface, thrown up from the top edge and falling in game time. The pieces
// come from a generator of their own seeded from the run's seed and the
// burst's number, so a run repeats and the game's random sequence is untouched.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {
class Object;
}

namespace game {

class ConfettiBurst : public platform::Behaviour {
public:
    int pieces = 90;
    float lifetime = 2.6f; // seconds of game time
    float gravity = 1400;  // canvas units per second squared

    void visitFields(platform::FieldVisitor& v) override;
    void update() override;
    void onDestroy() override;

    // Throws one burst of `pieces` over this object's rectangle.
    void burst();
    std::size_t flying() const { return flying_.size(); }

private:
    struct Piece {
        platform::Ref<platform::Object> object;
        platform::Vec2 position, velocity;
        float age = 0;
    };
    std::vector<Piece> flying_;
    std::uint32_t bursts_ = 0;
};

} // namespace game
