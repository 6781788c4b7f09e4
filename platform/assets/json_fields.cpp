/*
 * Moves values between JSON and reflected fields. Reading starts at readFields: a ReadVisitor is
 * handed the fields, looks up their keys and calls readField, which dispatches by type to
 * ValueReader; lists and records call back into readField and readFields, so the recursion follows
 * the data. References are not resolved here but collected in refs for the object builder. Writing
 * mirrors this with WriteVisitor and ValueWriter, but for display: references become object paths
 * and secret strings are masked. A value that does not fit is thrown as FieldError, and fields
 * read before it stay changed.
 */
#include "platform/assets/internal/json_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
#include "platform/core/format.h"
#include "platform/core/object.h"

namespace platform::assets_internal {

namespace {

struct NameCollector : FieldVisitor {
    std::vector<std::string_view> names;
    void visit(const char* name, FieldRef) override { names.emplace_back(name); }
};

struct ReadVisitor : FieldVisitor {
    const Json& values;
    const FieldPath* parent;
    std::vector<PendingRef>& refs;
    // Counts the keys that named a field; readFields compares it with the size of the JSON object
    // to notice unknown keys.
    std::size_t matched = 0;
    ReadVisitor(const Json& v, const FieldPath* p, std::vector<PendingRef>& r)
        : values(v), parent(p), refs(r) {}
    void visit(const char* name, FieldRef f) override {
        auto it = values.find(name);
        if (it == values.end()) return;
        ++matched;
        readField(f, *it, FieldPath{parent, name}, refs);
    }
};

struct WriteVisitor : FieldVisitor {
    Json out = Json::object();
    void visit(const char* name, FieldRef f) override { out[name] = writeField(f); }
};

// A secret's text as it may be shown: masked, whatever its JSON.
std::string maskedValue(const Json& j) {
    return maskSecret(j.is_string() ? j.get_ref<const std::string&>() : j.dump());
}

// Being noreturn lets readInt end in this call without returning a value. The ", got " in the text
// is also what readField searches for to mask a secret, so the two must change together.
[[noreturn]] void wrongKind(const FieldPath& path, const std::string& expected, const Json& got) {
    throw FieldError{path.str(), "expected " + expected + ", got " + (got.is_null() ? "null" : got.dump())};
}

float readFloat(const Json& j, const FieldPath& path) {
    if (!j.is_number()) wrongKind(path, "a number", j);
    // Read as a double first, so that a value beyond float's range is refused instead of
    // converted: 1e39 is finite as a double but exceeds the largest float, about 3.4e38.
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) wrongKind(path, "a float", j);
    return float(d);
}

int readInt(const Json& j, const FieldPath& path) {
    if (j.is_number_integer()) {
        // Unsigned values are compared as unsigned, because 18446744073709551615 would wrap to -1
        // as a signed 64-bit value and pass for an int. 3000000000 is refused too, being above
        // 2147483647.
        if (j.is_number_unsigned() ? j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())
                                   : (j.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                      j.get<std::int64_t>() > std::numeric_limits<int>::max()))
            wrongKind(path, "a whole number in range", j);
        return int(j.get<std::int64_t>());
    }
    if (j.is_number_float()) {
        // Numbers such as 3.0 or 1e3 arrive as floats and are accepted as 3 and 1000; 2.5 fails
        // the floor test and reaches the error below.
        double d = j.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return int(d);
    }
    wrongKind(path, "a whole number", j);
}

template <int N> void readFloats(const Json& j, const FieldPath& path, float* out) {
    if (!j.is_array() || j.size() != N) wrongKind(path, "an array of " + std::to_string(N) + " numbers", j);
    // Elements are stored one by one, so a bad third number leaves the first two already written.
    for (int i = 0; i < N; ++i) out[i] = readFloat(j[std::size_t(i)], path);
}

template <int N> void readInts(const Json& j, const FieldPath& path, int* out) {
    if (!j.is_array() || j.size() != N)
        wrongKind(path, "an array of " + std::to_string(N) + " whole numbers", j);
    for (int i = 0; i < N; ++i) out[i] = readInt(j[std::size_t(i)], path);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Color readColor(const Json& j, const FieldPath& path) {
    Color c;
    if (j.is_string()) {
        // "#RRGGBB" or "#RRGGBBAA"
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') wrongKind(path, "a colour \"#RRGGBB[AA]\"", j);
        float ch[4] = {1, 1, 1, 1};
        // Each step takes one pair of digits, and i / 2 is the channel. "#FF8000" gives 255, 128
        // and 0, stored as 1, about 0.502 and 0; with seven characters the loop ends before ch[3],
        // so alpha stays 1.
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) wrongKind(path, "a colour \"#RRGGBB[AA]\"", j);
            ch[i / 2] = float(hi * 16 + lo) / 255.0f;
        }
        return {ch[0], ch[1], ch[2], ch[3]};
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        wrongKind(path, "a colour [r, g, b] or [r, g, b, a]", j);
    c.r = readFloat(j[0], path);
    c.g = readFloat(j[1], path);
    c.b = readFloat(j[2], path);
    // With three numbers alpha stays as a new Color has it. Unlike hex digits, array channels are
    // taken as they are, neither scaled nor limited to 0..1.
    if (j.size() == 4) c.a = readFloat(j[3], path);
    return c;
}

} // namespace

// Recurses to the outermost parent first, then appends its own part. In "Stats.upgrades[2].cost"
// the [2] is a link with an empty name and index 2, which is why it is joined without a dot.
std::string FieldPath::str() const {
    std::string head = parent ? parent->str() : std::string();
    if (name.empty()) return head + "[" + std::to_string(index) + "]";
    return head.empty() ? std::string(name) : head + "." + std::string(name);
}

void readFields(const VisitFn& visit, const Json& values, const FieldPath* parent,
                std::vector<PendingRef>& refs, std::initializer_list<std::string_view> reserved) {
    if (!values.is_object()) {
        if (parent) wrongKind(*parent, "an object", values);
        throw FieldError{"-", "expected an object, got " + values.dump()};
    }
    ReadVisitor reader(values, parent, refs);
    visit(reader);
    std::size_t skipped = 0;
    for (auto r : reserved) skipped += values.contains(r) ? 1 : 0;
    // When every key is a field or reserved the totals agree, and the second walk over the fields
    // is spared. A key that is both counts twice; the check below then runs but does not refuse
    // it.
    if (reader.matched + skipped == values.size()) return;
    // Some key names no field: find it for the error line.
    NameCollector names;
    visit(names);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const std::string& key = it.key();
        bool known = std::find(reserved.begin(), reserved.end(), key) != reserved.end() ||
                     std::find(names.names.begin(), names.names.end(), key) != names.names.end();
        if (!known) throw FieldError{FieldPath{parent, key}.str(), "unknown field"};
    }
}

namespace {

// Reads one JSON value into a field, by the field's type. A reference only
// notes its target; the object builder resolves it once every object exists.
struct ValueReader {
    FieldRef field;
    const Json& j;
    const FieldPath& path;
    std::vector<PendingRef>& refs;

    void operator()(bool& b) const {
        if (!j.is_boolean()) wrongKind(path, "true or false", j);
        b = j.get<bool>();
    }
    void operator()(int& i) const { i = readInt(j, path); }
    void operator()(float& x) const { x = readFloat(j, path); }
    void operator()(std::string& s) const {
        if (!j.is_string()) wrongKind(path, "a string", j);
        s = j.get<std::string>();
    }
    void operator()(Vec2& v) const { readFloats<2>(j, path, &v.x); }
    void operator()(Vec3& v) const { readFloats<3>(j, path, &v.x); }
    void operator()(Vec2i& v) const { readInts<2>(j, path, &v.x); }
    void operator()(Vec3i& v) const { readInts<3>(j, path, &v.x); }
    void operator()(Quat& q) const {
        Vec3 degrees;
        readFloats<3>(j, path, &degrees.x);
        // JSON holds a rotation as three Euler angles, not as four quaternion components;
        // ValueWriter converts back the same way.
        q = quatFromEuler(degrees);
    }
    void operator()(Color& c) const { c = readColor(j, path); }
    void operator()(EnumField e) const {
        // A value that is not a string and a name the enum does not have both fall through to the
        // error, which lists the valid names.
        if (j.is_string() && e.setByName(j.get_ref<const std::string&>())) return;
        std::string choices;
        for (std::string_view name : e.names()) choices += (choices.empty() ? "" : ", ") + std::string(name);
        wrongKind(path, "one of " + choices, j);
    }
    void operator()(Ref<Object>& r) const {
        // Null clears the reference at once, unlike an absent key, which leaves the field as it
        // was.
        if (j.is_null()) return r.reset();
        waitForTarget();
    }
    void operator()(ComponentRefField c) const {
        if (j.is_null()) {
            c.set(nullptr);
            return;
        }
        waitForTarget();
    }
    void operator()(TemplateRef& t) const {
        if (j.is_null()) return t.name.clear();
        if (!j.is_string()) wrongKind(path, "a template name or null", j);
        t.name = j.get<std::string>();
    }
    void operator()(ListField list) const {
        if (!j.is_array()) wrongKind(path, "an array", j);
        // Sized before reading, so that every element exists when it is read into; a fixed-size
        // array refuses any other length.
        if (!list.resize(j.size()))
            throw FieldError{path.str(), "expected exactly " + std::to_string(list.fixedSize()) +
                                             " elements, got " + std::to_string(j.size())};
        for (std::size_t i = 0; i < j.size(); ++i)
            readField(list.element(i), j[i], FieldPath{&path, {}, i}, refs);
    }
    void operator()(RecordField r) const {
        // The path becomes the parent of the record's own fields, and its keys are checked as
        // strictly as the top level: a misspelled one is reported as, say, "upgrades[2].cots".
        readFields([&](FieldVisitor& v) { r.visitFields(v); }, j, &path, refs);
    }
    // Every field type has its overload above; a new one must get its own.
    template <class T> void operator()(const T&) const = delete;

    void waitForTarget() const {
        if (!j.is_string() || j.get_ref<const std::string&>().empty())
            wrongKind(path, "an object id (\"id\" or \"id/Child\") or null", j);
        // The kept FieldRef is written only when the object builder resolves it, so the field must
        // not move in memory before then. The object path stays empty because it is not known
        // here.
        refs.push_back({field, j.get<std::string>(), path.str(), {}});
    }
};

// One field as JSON, by its type; references as the target's object path.
struct ValueWriter {
    Json operator()(bool b) const { return b; }
    Json operator()(int i) const { return i; }
    // JSON numbers are stored as doubles, so a float shows its exact widened value: 0.1f prints as
    // 0.10000000149011612.
    Json operator()(float x) const { return x; }
    Json operator()(const std::string& s) const { return s; }
    Json operator()(Vec2 v) const { return Json::array({v.x, v.y}); }
    Json operator()(Vec3 v) const { return Json::array({v.x, v.y, v.z}); }
    Json operator()(Vec2i v) const { return Json::array({v.x, v.y}); }
    Json operator()(Vec3i v) const { return Json::array({v.x, v.y, v.z}); }
    Json operator()(Quat q) const { return (*this)(eulerFromQuat(q)); }
    Json operator()(Color c) const { return Json::array({c.r, c.g, c.b, c.a}); }
    Json operator()(EnumField e) const {
        std::string_view name = e.name();
        // An enum value that has no name is shown as its number.
        return name.empty() ? Json(e.get()) : Json(std::string(name));
    }
    Json operator()(const Ref<Object>& r) const {
        Object* o = r.get();
        return o ? Json(o->path()) : Json(nullptr);
    }
    Json operator()(ComponentRefField r) const {
        Component* c = r.get();
        if (!c) return nullptr;
        std::string type(c->typeName());
        return c->object().path() + (type.empty() ? "" : " (" + type + ")");
    }
    Json operator()(const TemplateRef& t) const { return t.empty() ? Json(nullptr) : Json(t.name); }
    Json operator()(ListField list) const {
        Json out = Json::array();
        std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) out.push_back(writeField(list.element(i)));
        return out;
    }
    Json operator()(RecordField r) const {
        return writeFields([&](FieldVisitor& v) { r.visitFields(v); });
    }
    // Every field type has its overload above; a new one must get its own.
    template <class T> Json operator()(const T&) const = delete;
};

} // namespace

void readField(FieldRef f, const Json& j, const FieldPath& path, std::vector<PendingRef>& refs) {
    if (!f.secret) return f.dispatch(ValueReader{f, j, path, refs});
    try {
        f.dispatch(ValueReader{f, j, path, refs});
    } catch (FieldError& e) {
        // The error line names what was expected; the value read shows masked.
        const auto got = e.message.find(", got ");
        // With "expected a string, got 42" the text before the marker is kept and 42 is replaced
        // by its masked form. The exception is caught by reference, so the bare throw passes on
        // the changed message.
        if (got != std::string::npos) e.message = e.message.substr(0, got) + ", got " + maskedValue(j);
        throw;
    }
}

Json writeFields(const VisitFn& visit) {
    WriteVisitor w;
    visit(w);
    // A member of a local object is not moved on return by itself; without std::move the whole
    // JSON tree would be copied.
    return std::move(w.out);
}

Json writeField(FieldRef f) {
    // Masked before the dispatch, because ValueWriter receives only the value and not the secret
    // flag.
    if (f.secret && f.kind == FieldKind::String) return maskSecret(*static_cast<const std::string*>(f.ptr));
    return f.dispatch(ValueWriter{});
}

} // namespace platform::assets_internal
