#pragma once
// The names of an enum's values, written once with PLATFORM_ENUM_NAMES next to
// the enum and used wherever a value is shown or read as text: reflected
// fields, settings, log lines, stored rows.
#include <cstddef>
#include <optional>
#include <string_view>

namespace platform {

// Specialise with a static `names` array of string_view (index = underlying
// value), or use PLATFORM_ENUM_NAMES.
template <class E> struct EnumNames;

// The name of a value; empty for a value without one. The names are string
// literals, so data() of a non-empty one is a terminated C string.
template <class E> constexpr std::string_view enumName(E value) {
    const auto i = static_cast<std::size_t>(value);
    return i < std::size(EnumNames<E>::names) ? EnumNames<E>::names[i] : std::string_view{};
}

// The value of a name; none when no value has it.
template <class E> constexpr std::optional<E> enumFromName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(EnumNames<E>::names); ++i)
        if (EnumNames<E>::names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

} // namespace platform

// Names an enum's values, in the order of their underlying values (0, 1, ...).
#define PLATFORM_ENUM_NAMES(E, ...)                                                                          \
    template <> struct platform::EnumNames<E> { static constexpr std::string_view names[] = {__VA_ARGS__}; };
