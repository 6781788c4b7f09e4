/*
 * Translates between layer names and indices through one constant table and builds bit masks from
 * names. A layer's index is its position in the table, so reordering entries renumbers layers.
 */
#include "platform/core/layers.h"

#include <initializer_list>
#include <iterator>

namespace platform {

namespace {
// Slots 0..5 are the runtime's own, the rest the game's; slots past the table are unused.
constexpr std::string_view kLayerNames[] = {
    "Default", "TransparentFX", "Ignore Raycast", "Player",   "Water", "UI",     "playertroop",
    "enemy",   "ground",        "resource",       "building", "plot",  "worker", "camera"};
constexpr int kNamedLayers = int(std::size(kLayerNames));
// An index is used as a shift on a 32-bit mask, so it must stay below 32.
static_assert(kNamedLayers <= kLayerCount);
} // namespace

int layerFromName(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kNamedLayers; ++i)
        if (kLayerNames[i] == name) return i;
    return -1;
}

std::string_view layerName(int index) {
    if (index < 0 || index >= kNamedLayers) return {};
    return kLayerNames[index];
}

LayerMask layerMask(std::initializer_list<std::string_view> names) {
    LayerMask m = 0;
    for (auto n : names) {
        int i = layerFromName(n);
        // "Default" and "Water" give bits 0 and 4, mask 17. An unknown name's -1 must not reach
        // the shift.
        if (i >= 0) m |= LayerMask(1) << i;
    }
    return m;
}

} // namespace platform
