/*
 * Two stateless helpers: one filters a string into a copy, the other tests a concatenation without
 * building it.
 */
#include "framework/clean_string.h"

#include "platform/core/console.h"

namespace KestroSDK {

std::string CleanString::CleanWhiteSpace(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ') out.push_back(c);
    platform::Console::info(out);
    return out;
}

bool CleanString::Compare(std::string_view og, std::string_view header_ontarget, std::string_view target) {
    // With header "ab" and target "cd", "abcd" matches while "abcde" fails on length alone.
    return og.size() == header_ontarget.size() + target.size() && og.starts_with(header_ontarget) &&
           og.substr(header_ontarget.size()) == target;
}

} // namespace KestroSDK
