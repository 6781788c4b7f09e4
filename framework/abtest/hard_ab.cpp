/*
 * Keeps one A/B value as text in a HardData entry and converts it anew on each typed read.
 * Assign_IfUnassigned respects a value already held, while ForceSetValue overwrites it. The bool,
 * integer and float reads follow one pattern: empty text is replaced by a stored default, and text
 * that does not parse gives false or 0 with an error line while the stored text stays as it is.
 */
#include "framework/abtest/hard_ab.h"

#include "framework/abtest/ab_parse.h"
#include "framework/string_debug.h"
#include "platform/core/console.h"

namespace KestroSDK {

namespace {
constexpr const char* kKeyPrefix = "AB_KEY_";
}

// Members are initialised in their declaration order, which this relies on: key is filled first,
// data_key is built from it, and data is opened under data_key.
HardAB::HardAB(ABtype abType, std::string abKey, const std::string&, bool volatileKey)
    : type(abType), key(std::move(abKey)), data_key(kKeyPrefix + key), data(data_key, std::string()),
      isVolatile(volatileKey) {}

void HardAB::Assign_IfUnassigned(const std::string& abStringValue) {
    // Empty text counts as unassigned, so assigning "" leaves the key open to the next assignment.
    if (!data.value().empty() && !isVolatile) {
        Log(LogLevel::All, "[AB test] " + key + " id has retrieved value: " + abStringValue);
        return;
    }
    // Logged before the store, while data.value() still gives the old text.
    Log(LogLevel::Important,
        "[AB test] " + key + " key value set: " + abStringValue + " from " + data.value());
    data.value(abStringValue);
}

void HardAB::ForceSetValue(const std::string& newValue) {
    data.value(newValue);
}

// Once the default is stored the value is no longer empty, so a later Assign_IfUnassigned leaves a
// non-volatile key at its default.
void HardAB::storeDefault(const char* text) {
    data.value(text);
    Log(LogLevel::Critical, "[AB test] " + key + " key value was defaulted to " + data.value());
}

// Unlike the other reads this one stores no default, so an empty key stays assignable.
template <> std::string HardAB::GetValue<std::string>() {
    if (data.value().empty())
        Log(LogLevel::Important, "[AB test] " + key + " key's value has returned empty string");
    return data.value();
}

template <> bool HardAB::GetValue<bool>() {
    if (data.value().empty()) {
        storeDefault("False");
        return false;
    }
    bool result = false;
    if (parseABBool(data.value(), result)) return result;
    platform::Console::error(key + " key was miscast as boolean! using False as result value...");
    return false;
}

template <> std::int32_t HardAB::GetValue<std::int32_t>() {
    if (data.value().empty()) {
        storeDefault("0");
        return 0;
    }
    std::int32_t result = 0;
    if (parseABInt(data.value(), result)) return result;
    platform::Console::error(key + " key was miscast as integer! using 0 as result value...");
    return 0;
}

float HardAB::GetValue_float() {
    if (data.value().empty()) {
        storeDefault("0");
        return 0;
    }
    float result = 0;
    if (parseABFloat(data.value(), result)) return result;
    platform::Console::error(key + " key was miscast as float! using 0 as result value...");
    return 0;
}

void HardAB::Log(LogLevel requiredLogLevel, const std::string& str) {
    if (shouldLog(ActiveLogLevel, requiredLogLevel)) StringDebug::Log(str, logColorCode);
}

} // namespace KestroSDK
