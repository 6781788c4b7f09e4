#pragma once
// A half-line in world space: where it starts and which way it goes.
#include "platform/core/math.h"

namespace platform {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1}; // need not be normalised
};

} // namespace platform
