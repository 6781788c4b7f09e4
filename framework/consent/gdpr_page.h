#pragma once
// The pages of the consent flow. A page's value is also the index of its
// panel among the children of the flow's panel root.
#include <cstdint>

namespace KestroSDK {

enum class GDPRpage : std::int32_t { Intro = 0, Benefits = 1, Options = 2, Warning = 3 };

} // namespace KestroSDK
