#pragma once
// How much light a surface gets, and the colour it then shows. A surface
// that faces up, or faces the sun more squarely than the ground does, is in
// full light and shows its scene colour exactly; sides turned away keep the
// ambient share. The shape shader computes the same (kept in step by the
// tests), so scene colours read on screen as the level designer picked them.
#include "platform/core/math.h"

namespace platform {

struct Lighting {
    Vec3 toLight = Vec3(0.35f, 1.0f, -0.45f); // toward the sun; normalised by the functions
    float ambient = 0.45f;                    // light share of a surface turned away from the sun
};

// 0..1: the ambient share plus the sun's, scaled so an upward face gets 1.
float lightAmount(const Lighting& lighting, Vec3 normal);

// The colour a surface of `color` shows under `lighting` (alpha kept).
Color litColor(Color color, Vec3 normal, const Lighting& lighting);

} // namespace platform
