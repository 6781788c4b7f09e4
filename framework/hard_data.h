#pragma once
// A persisted value: one typed value bound to one key of the key-value store.
// It takes the stored value when it is made, serves reads from memory and
// writes through to the store on every assignment. Each value type keeps a
// process-wide list of its keys, to warn about two values on one key and to
// delete them all at once.
//
//     HardData<bool> accepted("GDPR_ACCEPTED", false);
//     if (!accepted) accepted.value(true);
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/date_time.h"
#include "platform/core/process_context.h"

namespace KestroSDK {

// The store operations and console lines the values share.
namespace hard_data_detail {
bool has(const std::string& key);
std::int32_t getInt(const std::string& key);
float getFloat(const std::string& key);
std::string getString(const std::string& key);
void setInt(const std::string& key, std::int32_t value);
void setFloat(const std::string& key, float value);
void setString(const std::string& key, const std::string& value);
void remove(const std::string& key);
void error(const char* text);
void duplicateKey(const std::string& key);
// The stored tick text of a date-time; false (and an error line naming the key) when it is not a decimal
// integer.
bool parseTicks(const std::string& key, const std::string& text, std::int64_t& ticks);
} // namespace hard_data_detail

template <class T> class HardData {
public:
    enum class SettingTypes : std::int32_t {
        _bool = 0,
        _int = 1,
        _float = 2,
        _string = 3,
        _dateTime = 4,
        _UNDEFINEDTYPE = 5
    };

    HardData(std::string Key, T initValue) {
        type = typeFor();
        if (type == SettingTypes::_UNDEFINEDTYPE) hard_data_detail::error("Undefined setting type!!!");
        savedKey = std::move(Key);
        auto& keys = keyList();
        for (auto& k : keys)
            if (k == savedKey) {
                hard_data_detail::duplicateKey(savedKey);
                break;
            }
        keys.push_back(savedKey);
        localValue = std::move(initValue);
        loadFromPref();
        saveToPref();
    }

    const T& value() const { return localValue; }
    void value(T newValue) {
        localValue = std::move(newValue);
        saveToPref();
    }
    operator const T&() const { return localValue; }
    const std::string& GetKey() const { return savedKey; }

    // Deletes the store entry of every key registered for T; caches and the list stay.
    static void ResetAllHardData() {
        for (auto& key : keyList()) hard_data_detail::remove(key);
    }
    // Every key registered for T, in creation order (a key made twice is listed twice).
    static const std::vector<std::string>& registeredKeys() { return keyList(); }

private:
    static SettingTypes typeFor() {
        if constexpr (std::is_same_v<T, bool>)
            return SettingTypes::_bool;
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return SettingTypes::_int;
        else if constexpr (std::is_same_v<T, float>)
            return SettingTypes::_float;
        else if constexpr (std::is_same_v<T, std::string>)
            return SettingTypes::_string;
        else if constexpr (std::is_same_v<T, DateTime>)
            return SettingTypes::_dateTime;
        else
            return SettingTypes::_UNDEFINEDTYPE;
    }

    struct KeyList {
        std::vector<std::string> keys;
    };
    static std::vector<std::string>& keyList() {
        return platform::ProcessContext::current().slot<KeyList>().keys;
    }

    void saveToPref() {
        using namespace hard_data_detail;
        if constexpr (std::is_same_v<T, bool>)
            setInt(savedKey, localValue ? 1 : 0);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            setInt(savedKey, localValue);
        else if constexpr (std::is_same_v<T, float>)
            setFloat(savedKey, localValue);
        else if constexpr (std::is_same_v<T, std::string>)
            setString(savedKey, localValue);
        else if constexpr (std::is_same_v<T, DateTime>)
            setString(savedKey, std::to_string(localValue.ticks));
        else
            error("Pref saving not defined for this type");
    }

    void loadFromPref() {
        using namespace hard_data_detail;
        if (!has(savedKey)) return;
        if constexpr (std::is_same_v<T, bool>)
            localValue = getInt(savedKey) != 0;
        else if constexpr (std::is_same_v<T, std::int32_t>)
            localValue = getInt(savedKey);
        else if constexpr (std::is_same_v<T, float>)
            localValue = getFloat(savedKey);
        else if constexpr (std::is_same_v<T, std::string>)
            localValue = getString(savedKey);
        else if constexpr (std::is_same_v<T, DateTime>) {
            std::int64_t ticks = 0;
            if (parseTicks(savedKey, getString(savedKey), ticks)) localValue = DateTime(ticks);
        } else
            error("Pref loading not defined for this type");
    }

    std::string savedKey;
    T localValue{};
    SettingTypes type = SettingTypes::_UNDEFINEDTYPE;
};

// Deletes the entries of every registered integer, float, string and boolean value, in that order.
class HardDataCleaner {
public:
    static void Clean();
};

} // namespace KestroSDK
