/*
 * Checks bytes for well-formed UTF-8 and escapes control bytes for one-line output. The two
 * functions share no state and neither calls the other, so escaping also takes bytes that are not
 * valid UTF-8.
 */
#include "platform/store/store_text.h"

#include <cstdint>

namespace platform::store_detail {

bool isUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto lead = std::uint8_t(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length;
        std::uint32_t code;
        // The lead byte's high bits give the sequence length and its low bits the top of the code
        // point: 0xE2 means three bytes and starts the code at 2.
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Tested before any continuation byte is read, so a sequence cut off at the end fails
        // instead of reading past the view.
        if (n - i < std::size_t(length)) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = std::uint8_t(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length: the smallest code point that needs that many bytes. The pair C0 80
        // decodes to 0, below 0x80, and is refused as overlong.
        static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += std::size_t(length);
    }
    return true;
}

std::string escapeStoreText(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = std::uint8_t(c);
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            // Compared as unsigned, since bytes from 0x80 up are negative where char is signed and
            // would pass for control bytes.
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\x";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out;
}

} // namespace platform::store_detail
