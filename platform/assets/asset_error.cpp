/*
 * Builds the one-line text of a failed asset load once, in the constructor, so what() and
 * formatAssetError give the same finished line.
 */
#include "platform/assets/asset_error.h"

namespace platform {

namespace {
std::string orDash(std::string s) {
    return s.empty() ? "-" : s;
}

std::string compose(const std::string& file, const std::string& path, const std::string& field,
                    const std::string& message, int line, int column) {
    std::string out = orDash(file) + ": " + orDash(path) + ": " + orDash(field) + ": " + message;
    if (line > 0) out += " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
    return out;
}
} // namespace

// The base class is initialised first, so compose reads the parameters while they still hold their
// text; the moves into the members come after.
AssetError::AssetError(std::string file_, std::string path_, std::string field_, std::string message_,
                       int line_, int column_)
    : std::runtime_error(compose(file_, path_, field_, message_, line_, column_)),
      file(orDash(std::move(file_))), objectPath(orDash(std::move(path_))), field(orDash(std::move(field_))),
      message(std::move(message_)), line(line_), column(column_) {}

std::string formatAssetError(const AssetError& e) {
    return e.what();
}

} // namespace platform
