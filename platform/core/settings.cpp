/*
 * Builds, merges and reads a tree of typed values addressed by dotted path. A path is cut at each
 * '.', and every piece is a key in the table reached so far. The typed getters go through find and
 * hand back the caller's fallback when the path is missing or holds another kind; nothing is
 * converted between kinds. A separate flat map remembers which file a path came from.
 */
#include "platform/core/settings.h"
#include "platform/core/process_context.h"

#include <cmath>
#include <limits>
#include <utility>

namespace platform {

SettingValue SettingValue::ofTable() {
    SettingValue v;
    v.kind = Kind::Table;
    return v;
}
SettingValue SettingValue::ofBool(bool b) {
    SettingValue v;
    v.kind = Kind::Bool;
    v.boolean = b;
    return v;
}
SettingValue SettingValue::ofNumber(double n) {
    SettingValue v;
    v.kind = Kind::Number;
    v.number = n;
    return v;
}
SettingValue SettingValue::ofString(std::string s) {
    SettingValue v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
}

// Only a table onto a table merges key by key; any other pairing replaces this value whole, so a
// list is swapped, not joined. A key missing here is created as Null by table[k] and then
// overwritten.
void SettingValue::mergeFrom(const SettingValue& other) {
    if (other.kind == Kind::Table && kind == Kind::Table) {
        for (auto& [k, v] : other.table) table[k].mergeFrom(v);
        return;
    }
    *this = other;
}

void Settings::noteSource(std::string_view path, std::string file) {
    sources_.insert_or_assign(std::string(path), std::move(file));
}

std::string Settings::sourceOf(std::string_view path) const {
    while (true) {
        // Starts at the full path and drops the last segment on each miss: with only "time" noted,
        // "time.fixedStep" gives the file of "time".
        if (auto it = sources_.find(path); it != sources_.end()) return it->second;
        const auto dot = path.rfind('.');
        if (dot == std::string_view::npos) return "settings";
        path = path.substr(0, dot);
    }
}

std::string settingLabel(std::string_view path) {
    return Settings::global().sourceOf(path) + ": " + std::string(path);
}

Settings& Settings::global() {
    return ProcessContext::current().slot<Settings>();
}

// An empty path gives the root itself.
const SettingValue* Settings::find(std::string_view path) const {
    const SettingValue* cur = &root_;
    while (!path.empty()) {
        if (cur->kind != SettingValue::Kind::Table) return nullptr;
        auto dot = path.find('.');
        auto it = cur->table.find(path.substr(0, dot));
        if (it == cur->table.end()) return nullptr;
        cur = &it->second;
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    return cur;
}

void Settings::set(std::string_view path, SettingValue value) {
    SettingValue* cur = &root_;
    while (true) {
        // A plain value in the way gives place to an empty table: setting "a.b" while "a" is a
        // number drops that number.
        if (cur->kind != SettingValue::Kind::Table) *cur = SettingValue::ofTable();
        auto dot = path.find('.');
        SettingValue& next = cur->table[std::string(path.substr(0, dot))];
        if (dot == std::string_view::npos) {
            next = std::move(value);
            return;
        }
        cur = &next;
        path.remove_prefix(dot + 1);
    }
}

bool Settings::getBool(std::string_view path, bool fallback) const {
    auto* v = find(path);
    return v && v->kind == SettingValue::Kind::Bool ? v->boolean : fallback;
}
double Settings::getNumber(std::string_view path, double fallback) const {
    auto* v = find(path);
    return v && v->kind == SettingValue::Kind::Number ? v->number : fallback;
}
int Settings::getInt(std::string_view path, int fallback) const {
    const double n = getNumber(path, fallback);
    // NaN compares false with both bounds below, so it is caught first. The bounds come before the
    // cast because converting an out-of-range double to int is undefined. 2.9 gives 2, -2.9 gives
    // -2.
    if (std::isnan(n)) return fallback;
    if (n <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (n >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(n);
}
std::string Settings::getString(std::string_view path, std::string_view fallback) const {
    auto* v = find(path);
    return v && v->kind == SettingValue::Kind::String ? v->text : std::string(fallback);
}

} // namespace platform
