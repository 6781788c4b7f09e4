#pragma once
// A failed asset load, as one line: "file: object path: field: message",
// with the JSON position appended where the parser knows it.
#include <stdexcept>
#include <string>

namespace platform {

struct AssetError : std::runtime_error {
    AssetError(std::string file, std::string objectPath, std::string field, std::string message, int line = 0,
               int column = 0);
    std::string file;
    std::string objectPath; // "-" when the error is not inside an object
    std::string field;      // "-" when it is not about one field
    std::string message;
    int line = 0; // 1-based; 0 when unknown
    int column = 0;
};

// The one error line for a failure.
std::string formatAssetError(const AssetError& e);

} // namespace platform
