#pragma once
// The one place JSON text is read and parsed: asset files, settings, animator
// controllers and input scripts all come through here, so every reader has the
// same limits and the same error texts. An error never repeats the text it
// read (a settings file may hold keys).
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Deeper nesting than this is certainly a broken file; readers that walk the
// tree recursively rely on it.
inline constexpr int kMaxJsonDepth = 512;
// The largest file a JSON reader takes in.
inline constexpr std::size_t kMaxJsonFileBytes = std::size_t(64) << 20;

// Why a text is not usable JSON, and where (line and column from 1; 0 when
// the parser cannot tell).
struct JsonTextError : std::runtime_error {
    JsonTextError(std::string reason, int line = 0, int column = 0);
    std::string reason;
    int line = 0;
    int column = 0;
};

// Parses one JSON value. Throws JsonTextError for a syntax error, a number
// out of range, nesting deeper than kMaxJsonDepth or an empty text.
nlohmann::json parseJsonText(std::string_view text);

// Reads a whole file for parsing. False with `why` when the path is a
// directory or a device, cannot be read, or is larger than kMaxJsonFileBytes.
bool readJsonFile(const std::string& path, std::string& out, std::string& why);

} // namespace platform
