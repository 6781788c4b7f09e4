#pragma once
// The fixed table of physics and render layers. Scenes name layers; code may
// use either the name or the index.
#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr int kLayerCount = 32;
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

// Index of a named layer, or -1 for a name that is not in the table.
int layerFromName(std::string_view name);
// Name of the layer at an index; empty for an unused slot or a bad index.
std::string_view layerName(int index);
// Mask holding the named layers (unknown names add nothing).
LayerMask layerMask(std::initializer_list<std::string_view> names);

} // namespace platform
