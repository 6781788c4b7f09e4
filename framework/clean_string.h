#pragma once
// Small string helpers offered to the framework's modules.
#include <string>
#include <string_view>

namespace KestroSDK {

class CleanString {
public:
    // Drops every space (U+0020 only; tabs and line breaks stay), writes the
    // result as an information line and returns it.
    static std::string CleanWhiteSpace(std::string_view s);
    // True when og is exactly header_ontarget followed by target (ordinal, case-sensitive).
    static bool Compare(std::string_view og, std::string_view header_ontarget, std::string_view target);
};

} // namespace KestroSDK
