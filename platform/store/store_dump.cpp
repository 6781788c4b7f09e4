/*
 * Renders stored entries as text: formatStoreDump walks the store's entries and formatStoreLine
 * writes each, using only the value field its kind selects.
 */
#include "platform/core/format.h"
#include "platform/store/store.h"
#include "platform/store/store_text.h"

namespace platform {

std::string formatStoreLine(const StoreEntry& entry) {
    using store_detail::escapeStoreText;
    std::string out = escapeStoreText(entry.key);
    // Tabs inside the key are already escaped, so the first raw tab ends it.
    out += '\t';
    out += enumName(entry.kind);
    out += '\t';
    switch (entry.kind) {
    case StoreKind::Int:
        out += std::to_string(entry.intValue);
        break;
    case StoreKind::Float:
        out += formatFloat(entry.floatValue);
        break;
    case StoreKind::String:
        out += escapeStoreText(entry.stringValue);
        break;
    }
    return out;
}

std::string formatStoreDump(const KeyValueStore& store) {
    std::string out;
    // The last line also ends in a break; an empty store gives empty text.
    for (const StoreEntry& entry : store.entries()) out += formatStoreLine(entry) + '\n';
    return out;
}

} // namespace platform
