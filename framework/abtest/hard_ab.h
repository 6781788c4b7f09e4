#pragma once
// One persisted A/B value: a string kept in the store under "AB_KEY_" + the
// key's title, empty while no value has reached it. A value once assigned
// stays unless the key is volatile; typed reads default an empty value to
// the type's default (and store it) and report a value they cannot read.
#include <cstdint>
#include <string>

#include "framework/abtest/ab_type.h"
#include "framework/hard_data.h"
#include "framework/log_level.h"
#include "platform/core/process_context.h"

namespace KestroSDK {

// HardAB's process values, a slot of the process context.
struct HardABValues {
    std::string logColorCode = "3a1b13";
    LogLevel ActiveLogLevel = LogLevel::Critical;
};

class HardAB {
public:
    // Colour and level of every A/B line; the A/B module sets both when it builds its values.
    static inline platform::ProcessValue<&HardABValues::logColorCode> logColorCode;
    static inline platform::ProcessValue<&HardABValues::ActiveLogLevel> ActiveLogLevel;

    ABtype type;
    std::string key;      // the definition's title
    std::string data_key; // "AB_KEY_" + key
    HardData<std::string> data;
    bool isVolatile;

    // Loads the stored value (empty when there is none). editorDefaultValue is not used.
    HardAB(ABtype abType, std::string abKey, const std::string& editorDefaultValue, bool volatileKey);

    const std::string& GetKey() const { return key; }
    // Stores the remote answer unless a value is kept (stored, and the key not volatile).
    void Assign_IfUnassigned(const std::string& abStringValue);
    // Stores newValue whatever was there.
    void ForceSetValue(const std::string& newValue);

    // The stored value read as T: std::string, bool or std::int32_t.
    template <class T> T GetValue();
    float GetValue_float();

    // Writes str in logColorCode when ActiveLogLevel is at least requiredLogLevel.
    static void Log(LogLevel requiredLogLevel, const std::string& str);

private:
    // The stored value defaulted to `text`, with its line.
    void storeDefault(const char* text);
};

template <> std::string HardAB::GetValue<std::string>();
template <> bool HardAB::GetValue<bool>();
template <> std::int32_t HardAB::GetValue<std::int32_t>();

} // namespace KestroSDK
