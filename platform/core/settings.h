#pragma once
// Settings: a tree of named values (the game's settings file, with a local
// override file winning key by key). Read by dotted path: "time.fixedStep".
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SettingValue {
    enum class Kind { Null, Bool, Number, String, List, Table };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<SettingValue> list;
    std::map<std::string, SettingValue, std::less<>> table;

    static SettingValue ofTable();
    static SettingValue ofBool(bool b);
    static SettingValue ofNumber(double n);
    static SettingValue ofString(std::string s);
    // Copies every key of `other` over this one, descending into tables.
    void mergeFrom(const SettingValue& other);
};

class Settings {
public:
    static Settings& global();

    void reset() {
        root_ = SettingValue::ofTable();
        sources_.clear();
    }
    SettingValue& root() { return root_; }
    const SettingValue* find(std::string_view path) const;
    bool has(std::string_view path) const { return find(path) != nullptr; }
    void set(std::string_view path, SettingValue value);

    bool getBool(std::string_view path, bool fallback) const;
    double getNumber(std::string_view path, double fallback) const;
    float getFloat(std::string_view path, float fallback) const { return float(getNumber(path, fallback)); }
    // The number without its fraction, held to the range of int.
    int getInt(std::string_view path, int fallback) const;
    std::string getString(std::string_view path, std::string_view fallback) const;

    // The file a value was read from, noted by the loader for the lines that
    // name it: the nearest noted path at or above `path`, else "settings".
    void noteSource(std::string_view path, std::string file);
    std::string sourceOf(std::string_view path) const;

private:
    SettingValue root_ = SettingValue::ofTable();
    std::map<std::string, std::string, std::less<>> sources_;
};

// "<file>: <path>", the start of a line about the setting at `path`.
std::string settingLabel(std::string_view path);

} // namespace platform
