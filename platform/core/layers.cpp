#include "platform/core/layers.h"

#include <array>
#include <initializer_list>

namespace platform {

namespace {
// Slots 0..5 are the engine's own; the rest are the game's.
constexpr std::array<std::string_view, kLayerCount> kLayerNames = {"Default",
                                                                   "TransparentFX",
                                                                   "Ignore Raycast",
                                                                   "Player",
                                                                   "Water",
                                                                   "UI",
                                                                   "playertroop",
                                                                   "enemy",
                                                                   "ground",
                                                                   "resource",
                                                                   "building",
                                                                   "plot",
                                                                   "worker",
                                                                   "camera",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   "",
                                                                   ""};
} // namespace

int layerFromName(std::string_view name) {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kLayerNames[i] == name) return i;
    return -1;
}

std::string_view layerName(int index) {
    if (index < 0 || index >= kLayerCount) return {};
    return kLayerNames[index];
}

LayerMask layerMask(std::initializer_list<std::string_view> names) {
    LayerMask m = 0;
    for (auto n : names) {
        int i = layerFromName(n);
        if (i >= 0) m |= LayerMask(1) << i;
    }
    return m;
}

} // namespace platform
