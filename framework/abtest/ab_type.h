#pragma once
// The A/B test keys the game asks for. This game declares none; a key is
// any 32-bit value, set by number in the scene (`ab_type`).
#include <cstdint>

namespace KestroSDK {

enum class ABtype : std::int32_t {};

} // namespace KestroSDK
