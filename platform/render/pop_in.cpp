/*
 * Times a pop from the moment its object is enabled and works out the scale and confetti for that
 * time. awake() must run before onEnable(), which compares the current frame with the one awake()
 * stored. age() then gives the seconds to pass to popInScale and burstPieces, which keep no state
 * between calls.
 */
#include "platform/render/pop_in.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/world.h"

namespace platform {

namespace {
constexpr float kPi = 3.14159265359f;
// Starts within this many frames of the object's creation count as part of the load.
constexpr std::uint64_t kLoadFrames = 2;
} // namespace

void PopIn::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("duration", duration);
    v("burstDuration", burstDuration);
    v("burstPieces", burstPieces);
}

void PopIn::awake() {
    awakeFrame_ = world().clock().frameCount();
}

void PopIn::onEnable() {
    const Clock& clock = world().clock();
    // Awake on frame 10 means enabling up to frame 12 stores -1 and shows no pop, while frame 13
    // starts one. Enabling again later restarts it.
    startedAt_ = clock.frameCount() > awakeFrame_ + kLoadFrames ? clock.time() : -1;
}

float PopIn::age(double now) const {
    if (startedAt_ < 0) return -1;
    float t = float(now - startedAt_);
    // The longer duration decides the end, so by default the age runs to 0.9 while the scale rests
    // at 1 from 0.6.
    return t <= std::max(duration, burstDuration) ? t : -1;
}

float popInScale(float t, float duration) {
    if (duration <= 0 || t >= duration) return 1;
    // A negative t also gives 0, so callers must check for the -1 of age() first or the object
    // would vanish.
    if (t <= 0) return 0;
    // A damped spring: overshoots to about 1.15, then settles.
    float x = t / duration;
    float s = 1 - std::exp(-6 * x) * std::cos(2.4f * kPi * x);
    // The last 3% blends linearly into 1, as the spring alone ends near 0.9992 and would leave a
    // tiny jump.
    return x > 0.97f ? s + (1 - s) * (x - 0.97f) / 0.03f : s;
}

std::vector<BurstPiece> burstPieces(float t, float duration, int count) {
    static const Color palette[] = {{1, 0.84f, 0.25f, 1},
                                    {1, 0.45f, 0.3f, 1},
                                    {0.35f, 0.8f, 1, 1},
                                    {0.55f, 0.95f, 0.4f, 1},
                                    {1, 1, 1, 1}};
    std::vector<BurstPiece> pieces;
    // Rejecting t >= duration also keeps a zero duration from reaching the division below.
    if (t < 0 || t >= duration || count <= 0) return pieces;
    const float life = t / duration;
    for (int i = 0; i < count; ++i) {
        // Spread evenly round the circle, alternating steep and flat throws.
        float angle = 2 * kPi * (float(i) + 0.5f * float(i % 2)) / float(count);
        float speed = 4.5f + 1.5f * float(i % 3);
        float rise = i % 2 ? 7.0f : 5.0f;
        BurstPiece p;
        p.offset =
            Vec3(std::cos(angle) * speed * t, 0.5f + rise * t - 9.0f * t * t, std::sin(angle) * speed * t);
        // Pieces that have fallen slide along just above the base: a rise of 7 at t = 0.9 gives
        // -0.49, held at 0.05.
        p.offset.y = std::max(p.offset.y, 0.05f);
        p.size = 0.28f * (1 - life * life);
        p.color = palette[i % 5];
        pieces.push_back(p);
    }
    return pieces;
}

void registerPopInComponent() {
    ComponentRegistry::add<PopIn>("PopIn");
}

} // namespace platform
