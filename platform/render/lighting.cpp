#include "platform/render/lighting.h"

#include <algorithm>

namespace platform {

float lightAmount(const Lighting& lighting, Vec3 normal) {
    Vec3 l = glm::normalize(lighting.toLight);
    float len = glm::length(normal);
    if (len <= 0) return lighting.ambient;
    float facing = std::max(glm::dot(normal / len, l), 0.0f);
    // Facing as squarely as an upward face does counts as full light.
    float full = std::max(l.y, 0.2f);
    return std::min(1.0f, lighting.ambient + (1 - lighting.ambient) * facing / full);
}

Color litColor(Color color, Vec3 normal, const Lighting& lighting) {
    float k = lightAmount(lighting, normal);
    return {color.r * k, color.g * k, color.b * k, color.a};
}

} // namespace platform
