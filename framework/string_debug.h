#pragma once
// The framework's coloured logger: information lines wrapped in colour tags
// that the console overlay renders and a plain log shows as written.
#include <string_view>

namespace KestroSDK {

class StringDebug {
public:
    // "<color=#{hexColorCode}>{str}</color>" as one information line.
    static void Log(std::string_view str, std::string_view hexColorCode);
    // `str` as a plain information line.
    static void Log(std::string_view str);
};

} // namespace KestroSDK
