/*
 * Translates between Key values and their text names through one table indexed by the enum's
 * value.
 */
#include "platform/input/keys.h"

#include <array>

namespace platform {
namespace {
// The order must match the Key enum, since position is the only link: "A" sits at index 16 because
// Key::A is 16. A key added to the enum needs its name at the same place here.
constexpr std::array<std::string_view, std::size_t(Key::Count)> kNames{
    "None",       "Space",     "Return",     "Escape",      "Tab",
    "Backspace",  "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",    "RightAlt",  "UpArrow",    "DownArrow",   "LeftArrow",
    "RightArrow", "A",         "B",          "C",           "D",
    "E",          "F",         "G",          "H",           "I",
    "J",          "K",         "L",          "M",           "N",
    "O",          "P",         "Q",          "R",           "S",
    "T",          "U",         "V",          "W",           "X",
    "Y",          "Z",         "Alpha0",     "Alpha1",      "Alpha2",
    "Alpha3",     "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",     "Alpha9",    "F1",         "F2",          "F3",
    "F4",         "F5",        "F6",         "F7",          "F8",
    "F9",         "F10",       "F11",        "F12"};
} // namespace

std::string_view keyName(Key key) {
    auto i = std::size_t(key);
    return i < kNames.size() ? kNames[i] : "None";
}

std::optional<Key> keyFromName(std::string_view name) {
    // Starts at 1, so "None" is refused like an unknown name. Matching is exact and case
    // sensitive.
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) return Key(i);
    return std::nullopt;
}

} // namespace platform
