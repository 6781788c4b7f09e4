/*
 * Gives ad formats and event kinds their text names; a value without one gets the first
 * enumerator's name.
 */
#include "platform/services/ad_event.h"

namespace platform {

const char* adFormatName(AdFormat format) {
    std::string_view name = enumName(format);
    return name.empty() ? "interstitial" : name.data();
}

const char* adEventName(AdEventKind kind) {
    std::string_view name = enumName(kind);
    return name.empty() ? "Loaded" : name.data();
}

} // namespace platform
