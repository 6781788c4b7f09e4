// The asset layer's use of the JSON entry point: faults become AssetErrors.
#include "platform/assets/internal/object_builder.h"
#include "platform/assets/json_text.h"

namespace platform::assets_internal {

Json parseJson(std::string_view text, const std::string& file) {
    try {
        return parseJsonText(text);
    } catch (const JsonTextError& e) {
        throw AssetError(file, "-", "-", "malformed JSON: " + e.reason, e.line, e.column);
    }
}

bool readTextFile(const std::string& path, std::string& out, std::string& why) {
    return readJsonFile(path, out, why);
}

} // namespace platform::assets_internal
