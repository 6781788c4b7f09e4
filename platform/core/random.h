#pragma once
// The one seedable random generator (xoshiro128**). The same seed gives the
// same sequence on every machine.
#include <cstdint>

#include "platform/core/math.h"

namespace platform {

class Random {
public:
    static void seed(std::uint64_t seed);
    static std::uint64_t currentSeed();
    static std::uint32_t nextUInt();
    // [0, 1)
    static float value();
    // [min, max] for floats; [min, max) for ints (max <= min gives min).
    static float range(float min, float max);
    static int range(int min, int max);
    // A point inside the unit disc / unit sphere, uniformly.
    static Vec2 insideUnitCircle();
    static Vec3 insideUnitSphere();
    static Vec3 onUnitSphere();
};

} // namespace platform
