/*
 * Builds each coloured line whole, then writes it once.
 */
#include "framework/string_debug.h"

#include <string>

#include "platform/core/console.h"

namespace KestroSDK {

void StringDebug::Log(std::string_view str, std::string_view hexColorCode) {
    std::string line;
    // 17 is the fixed text: 8 characters before the colour, 1 after it, 8 at the end.
    line.reserve(str.size() + hexColorCode.size() + 17);
    line.append("<color=#").append(hexColorCode).append(">").append(str).append("</color>");
    platform::Console::info(line);
}

void StringDebug::Log(std::string_view str) {
    platform::Console::info(str);
}

} // namespace KestroSDK
