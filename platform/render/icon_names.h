#pragma once
// Image sprites drawn from the icon font: a sprite named "icon/NAME" shows
// the icon font's glyph of that name ("icon/tree", "icon/shopping-cart"), or
// of a game word ("icon/wood", "icon/gold", "icon/food"); "icon/U+F1BB"
// names a glyph by its code point (U+F000 to U+F2FF, the range the window
// loads from the icon font). No window needed.
#include <optional>
#include <string_view>

namespace platform {

// The glyph's code point for a sprite name; none when the name is not an icon
// this table knows (the image is then drawn as a plain rectangle).
std::optional<unsigned> iconCodepoint(std::string_view spriteName);

// The code points the window loads from the icon font.
inline constexpr unsigned kFirstIcon = 0xf000, kLastIcon = 0xf2ff;

} // namespace platform
