#pragma once
// Reading and writing reflected fields as JSON. Only the asset layer's own
// .cpp files include this header; nothing outside sees a JSON type.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/fields.h"

namespace platform::assets_internal {

using Json = nlohmann::json;

// A field value that does not fit; the loader adds the file and object path.
struct FieldError {
    std::string field;
    std::string message;
};

// An object or component reference waiting until every object of its file exists.
struct PendingRef {
    FieldRef field;
    std::string target; // "id" or "id/Child/Path"
    std::string fieldPath;
    std::string objectPath; // filled in by the object builder
};

using VisitFn = std::function<void(FieldVisitor&)>;

// Where a value sits ("Stats.upgrades[2].cost"), as a chain on the stack; the
// text is only made when an error or a reference needs it.
struct FieldPath {
    const FieldPath* parent = nullptr;
    std::string_view name; // a field name; empty for a list element
    std::size_t index = 0;
    std::string str() const;
};

// Writes the fields named in `values` (every other field keeps its default).
// A key that names no field, or a value of the wrong kind, throws FieldError.
// Keys in `reserved` are skipped. References go to `refs`.
void readFields(const VisitFn& visit, const Json& values, const FieldPath* parent,
                std::vector<PendingRef>& refs, std::initializer_list<std::string_view> reserved = {});
void readField(FieldRef field, const Json& value, const FieldPath& path, std::vector<PendingRef>& refs);

// Every field as JSON, for a person to read (--inspect): references are
// written as the target's object path, secret texts masked.
Json writeFields(const VisitFn& visit);
Json writeField(FieldRef field);

// "line L, column C" of a byte offset into text.
void lineAndColumn(std::string_view text, std::size_t offset, int& line, int& column);

} // namespace platform::assets_internal
