/*
 * Carries the store access and console output behind the HardData template, so its header needs no
 * store or console includes. Each call asks for the current store again and keeps no state here.
 */
#include "framework/hard_data.h"

#include <charconv>

#include "platform/core/console.h"
#include "platform/store/store.h"
#include "platform/store/stored_value.h"

namespace KestroSDK::hard_data_detail {

using platform::KeyValueStore;

// Loading asks this first, so a missing key keeps the initial value instead of a getter's default.
bool has(const std::string& key) {
    return KeyValueStore::current().has(key);
}
std::int32_t getInt(const std::string& key) {
    return KeyValueStore::current().getInt(key);
}
float getFloat(const std::string& key) {
    return platform::StoredFloat(key, 0).get();
}
std::string getString(const std::string& key) {
    return KeyValueStore::current().getString(key);
}
void setInt(const std::string& key, std::int32_t value) {
    KeyValueStore::current().setInt(key, value);
}
void setFloat(const std::string& key, float value) {
    KeyValueStore::current().setFloat(key, value);
}
void setString(const std::string& key, const std::string& value) {
    KeyValueStore::current().setString(key, value);
}
void remove(const std::string& key) {
    KeyValueStore::current().remove(key);
}
void error(const char* text) {
    platform::Console::error(text);
}
// Only a warning: both values stay bound to the key, and the last write decides what is stored.
void duplicateKey(const std::string& key) {
    platform::Console::warning("Duplicate keys: " + key + "!");
}

// "+12" gives 12, while empty text, "12a" and a number beyond 64 bits fail. Use ticks only on
// true, since "12a" has already written 12 to it.
bool parseTicks(const std::string& key, const std::string& text, std::int64_t& ticks) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first; // from_chars takes no plus sign
    auto [end, ec] = std::from_chars(first, last, ticks);
    if (ec == std::errc() && end == last && first != last) return true;
    platform::Console::error("Stored date-time under key \"" + key +
                             "\" is not a decimal tick count; keeping the initial value");
    return false;
}

} // namespace KestroSDK::hard_data_detail

namespace KestroSDK {

// Values in memory survive this, so a later assignment writes its entry back.
void HardDataCleaner::Clean() {
    HardData<std::int32_t>::ResetAllHardData();
    HardData<float>::ResetAllHardData();
    HardData<std::string>::ResetAllHardData();
    HardData<bool>::ResetAllHardData();
}

} // namespace KestroSDK
