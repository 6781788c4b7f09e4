/*
 * Resolves a sprite name to an icon font code point, either by looking up a fixed table or by
 * reading a hexadecimal number. Every failure gives an empty result, with no message from here.
 */
#include "platform/render/icon_names.h"

#include <charconv>
#include <utility>

namespace platform {

namespace {

// Names of the icon font's glyphs, with a few game words first.
constexpr std::pair<std::string_view, unsigned> kIcons[] = {
    {"wood", 0xf1bb},
    {"gold", 0xf1c0},
    {"food", 0xf0f5},
    {"troop", 0xf132},
    {"worker", 0xf007},
    {"upgrade", 0xf0aa},
    {"tree", 0xf1bb},
    {"database", 0xf1c0},
    {"money", 0xf0d6},
    {"usd", 0xf155},
    {"cutlery", 0xf0f5},
    {"leaf", 0xf06c},
    {"lemon-o", 0xf094},
    {"coffee", 0xf0f4},
    {"paw", 0xf1b0},
    {"shopping-cart", 0xf07a},
    {"arrow-up", 0xf062},
    {"arrow-circle-up", 0xf0aa},
    {"gavel", 0xf0e3},
    {"wrench", 0xf0ad},
    {"shield", 0xf132},
    {"users", 0xf0c0},
    {"user", 0xf007},
    {"lock", 0xf023},
    {"unlock", 0xf09c},
    {"check", 0xf00c},
    {"times", 0xf00d},
    {"trophy", 0xf091},
    {"star", 0xf005},
    {"heart", 0xf004},
    {"exchange", 0xf0ec},
    {"home", 0xf015},
    {"bolt", 0xf0e7},
    {"fire", 0xf06d},
    {"flag", 0xf024},
    {"cog", 0xf013},
    {"hourglass", 0xf254},
    {"industry", 0xf275},
    {"bullseye", 0xf140},
    {"plus", 0xf067},
    {"minus", 0xf068},
    {"info-circle", 0xf05a},
    {"exclamation-triangle", 0xf071},
    {"question-circle", 0xf059},
    {"play", 0xf04b},
    {"pause", 0xf04c},
    {"refresh", 0xf021},
    {"cube", 0xf1b2},
    {"cubes", 0xf1b3},
    {"diamond", 0xf219},
    {"gift", 0xf06b},
    {"bank", 0xf19c},
    {"circle", 0xf111},
    {"map-marker", 0xf041},
};

// Matched exactly, including case, and stripped before the lookup, so the table holds bare names.
constexpr std::string_view kPrefix = "icon/";

} // namespace

std::optional<unsigned> iconCodepoint(std::string_view sprite) {
    if (!sprite.starts_with(kPrefix)) return std::nullopt;
    std::string_view name = sprite.substr(kPrefix.size());
    // A name that starts this way is settled here and never reaches the table.
    if (name.starts_with("U+") || name.starts_with("u+")) {
        unsigned code = 0;
        std::string_view hex = name.substr(2);
        // For "icon/U+F1BB" the digits "F1BB" give 0xf1bb, which is in range. from_chars stops at
        // the first character that is not a hex digit, so comparing `end` rejects trailing text; a
        // number too large for unsigned sets `ec`.
        auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), code, 16);
        if (ec != std::errc() || end != hex.data() + hex.size() || hex.empty() || code < kFirstIcon ||
            code > kLastIcon)
            return std::nullopt;
        return code;
    }
    // A linear search that returns the first match, so a repeated name further down would have no
    // effect.
    for (const auto& [known, code] : kIcons)
        if (known == name) return code;
    return std::nullopt;
}

} // namespace platform
