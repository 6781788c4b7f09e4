#pragma once
// PopIn: a finished building (or anything that appears) pops into view. When
// its object is switched on during play, everything under it is drawn
// growing from nothing with a springy overshoot, and a burst of confetti
// flies out from its base. Only the drawing moves: transforms, colliders and
// game state are untouched. An object switched on while its scene loads (a
// building finished in an earlier session) shows at once.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

class PopIn : public Behaviour {
public:
    float duration = 0.6f;      // seconds of the scale bounce
    float burstDuration = 0.9f; // seconds the confetti flies
    int burstPieces = 18;

    void visitFields(FieldVisitor& v) override;
    void awake() override;
    void onEnable() override;

    // Seconds of game time since the pop began; negative when not popping.
    float age(double now) const;

private:
    std::uint64_t awakeFrame_ = 0;
    double startedAt_ = -1;
};

// Scale of the popping object at `t` seconds of a pop of `duration`: 0 at the
// start, past 1 once (the overshoot), settling at exactly 1 from `duration` on.
float popInScale(float t, float duration);

// One confetti piece at `t` seconds of a burst: where it is relative to the
// burst's origin, its size (0 once the burst is over) and colour.
struct BurstPiece {
    Vec3 offset{0, 0, 0};
    float size = 0;
    Color color;
};
std::vector<BurstPiece> burstPieces(float t, float duration, int count);

// Registers "PopIn" with the component registry.
void registerPopInComponent();

} // namespace platform
