#pragma once
// Byte-string helpers shared by the store file and the store dump.
#include <string>
#include <string_view>

namespace platform::store_detail {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isUtf8(std::string_view bytes);
// Keeps a key or string value on one line: \t, \n, \r, \\ and \xHH for the
// other control bytes; everything else is copied unchanged.
std::string escapeStoreText(std::string_view bytes);

} // namespace platform::store_detail
