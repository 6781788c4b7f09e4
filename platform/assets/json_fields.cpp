#include "platform/assets/internal/json_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/component.h"
#include "platform/core/component_registry.h"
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

[[noreturn]] void wrongKind(const FieldPath& path, const std::string& expected, const Json& got) {
    throw FieldError{path.str(), "expected " + expected + ", got " + (got.is_null() ? "null" : got.dump())};
}

float readFloat(const Json& j, const FieldPath& path) {
    if (!j.is_number()) wrongKind(path, "a number", j);
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) wrongKind(path, "a float", j);
    return float(d);
}

int readInt(const Json& j, const FieldPath& path) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned() ? j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max())
                                   : (j.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                      j.get<std::int64_t>() > std::numeric_limits<int>::max()))
            wrongKind(path, "a whole number in range", j);
        return int(j.get<std::int64_t>());
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return int(d);
    }
    wrongKind(path, "a whole number", j);
}

template <int N> void readFloats(const Json& j, const FieldPath& path, float* out) {
    if (!j.is_array() || j.size() != N) wrongKind(path, "an array of " + std::to_string(N) + " numbers", j);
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
    if (j.size() == 4) c.a = readFloat(j[3], path);
    return c;
}

std::string pathOf(const Object* o) {
    return o ? o->path() : std::string();
}

} // namespace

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

void readField(FieldRef f, const Json& j, const FieldPath& path, std::vector<PendingRef>& refs) {
    switch (f.kind) {
    case FieldKind::Bool:
        if (!j.is_boolean()) wrongKind(path, "true or false", j);
        *static_cast<bool*>(f.ptr) = j.get<bool>();
        return;
    case FieldKind::Int:
        *static_cast<int*>(f.ptr) = readInt(j, path);
        return;
    case FieldKind::Float:
        *static_cast<float*>(f.ptr) = readFloat(j, path);
        return;
    case FieldKind::String:
        if (!j.is_string()) wrongKind(path, "a string", j);
        *static_cast<std::string*>(f.ptr) = j.get<std::string>();
        return;
    case FieldKind::Vec2:
        readFloats<2>(j, path, &static_cast<Vec2*>(f.ptr)->x);
        return;
    case FieldKind::Vec3:
        readFloats<3>(j, path, &static_cast<Vec3*>(f.ptr)->x);
        return;
    case FieldKind::Vec2i:
        readInts<2>(j, path, &static_cast<Vec2i*>(f.ptr)->x);
        return;
    case FieldKind::Vec3i:
        readInts<3>(j, path, &static_cast<Vec3i*>(f.ptr)->x);
        return;
    case FieldKind::Quat: {
        Vec3 degrees;
        readFloats<3>(j, path, &degrees.x);
        *static_cast<Quat*>(f.ptr) = quatFromEuler(degrees);
        return;
    }
    case FieldKind::Color:
        *static_cast<Color*>(f.ptr) = readColor(j, path);
        return;
    case FieldKind::Enum: {
        const EnumInfo& e = *f.enumInfo;
        std::string choices;
        for (std::size_t i = 0; i < e.count; ++i) {
            if (j.is_string() && e.names[i] == j.get_ref<const std::string&>()) {
                e.set(f.ptr, int(i));
                return;
            }
            choices += (i ? ", " : "") + std::string(e.names[i]);
        }
        wrongKind(path, "one of " + choices, j);
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
        if (j.is_null()) {
            if (f.kind == FieldKind::ObjectRef)
                static_cast<Ref<Object>*>(f.ptr)->reset();
            else
                f.componentOps->set(f.ptr, nullptr);
            return;
        }
        if (!j.is_string() || j.get_ref<const std::string&>().empty())
            wrongKind(path, "an object id (\"id\" or \"id/Child\") or null", j);
        refs.push_back({f, j.get<std::string>(), path.str(), {}});
        return;
    case FieldKind::TemplateRef:
        if (j.is_null()) {
            static_cast<TemplateRef*>(f.ptr)->name.clear();
            return;
        }
        if (!j.is_string()) wrongKind(path, "a template name or null", j);
        static_cast<TemplateRef*>(f.ptr)->name = j.get<std::string>();
        return;
    case FieldKind::List:
    case FieldKind::Array: {
        const ListOps& ops = *f.listOps;
        if (!j.is_array()) wrongKind(path, "an array", j);
        if (!ops.resize(f.ptr, j.size()))
            throw FieldError{path.str(), "expected exactly " + std::to_string(ops.fixedSize) +
                                             " elements, got " + std::to_string(j.size())};
        for (std::size_t i = 0; i < j.size(); ++i)
            readField(ops.element(f.ptr, i), j[i], FieldPath{&path, {}, i}, refs);
        return;
    }
    case FieldKind::Record: {
        void* rec = f.ptr;
        const RecordOps* ops = f.recordOps;
        readFields([&](FieldVisitor& v) { ops->visit(rec, v); }, j, &path, refs);
        return;
    }
    }
}

Json writeFields(const VisitFn& visit) {
    WriteVisitor w;
    visit(w);
    return std::move(w.out);
}

Json writeField(FieldRef f) {
    switch (f.kind) {
    case FieldKind::Bool:
        return *static_cast<bool*>(f.ptr);
    case FieldKind::Int:
        return *static_cast<int*>(f.ptr);
    case FieldKind::Float:
        return *static_cast<float*>(f.ptr);
    case FieldKind::String:
        return *static_cast<std::string*>(f.ptr);
    case FieldKind::Vec2: {
        auto v = *static_cast<Vec2*>(f.ptr);
        return Json::array({v.x, v.y});
    }
    case FieldKind::Vec3: {
        auto v = *static_cast<Vec3*>(f.ptr);
        return Json::array({v.x, v.y, v.z});
    }
    case FieldKind::Vec2i: {
        auto v = *static_cast<Vec2i*>(f.ptr);
        return Json::array({v.x, v.y});
    }
    case FieldKind::Vec3i: {
        auto v = *static_cast<Vec3i*>(f.ptr);
        return Json::array({v.x, v.y, v.z});
    }
    case FieldKind::Quat: {
        Vec3 e = eulerFromQuat(*static_cast<Quat*>(f.ptr));
        return Json::array({e.x, e.y, e.z});
    }
    case FieldKind::Color: {
        auto c = *static_cast<Color*>(f.ptr);
        return Json::array({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Enum: {
        int i = f.enumInfo->get(f.ptr);
        if (i >= 0 && std::size_t(i) < f.enumInfo->count) return std::string(f.enumInfo->names[i]);
        return i;
    }
    case FieldKind::ObjectRef: {
        Object* o = static_cast<Ref<Object>*>(f.ptr)->get();
        return o ? Json(pathOf(o)) : Json(nullptr);
    }
    case FieldKind::ComponentRef: {
        Component* c = f.componentOps->get(f.ptr);
        if (!c) return nullptr;
        std::string type(c->typeName());
        return pathOf(&c->object()) + (type.empty() ? "" : " (" + type + ")");
    }
    case FieldKind::TemplateRef: {
        auto& t = *static_cast<TemplateRef*>(f.ptr);
        return t.empty() ? Json(nullptr) : Json(t.name);
    }
    case FieldKind::List:
    case FieldKind::Array: {
        Json out = Json::array();
        std::size_t n = f.listOps->size(f.ptr);
        for (std::size_t i = 0; i < n; ++i) out.push_back(writeField(f.listOps->element(f.ptr, i)));
        return out;
    }
    case FieldKind::Record: {
        void* rec = f.ptr;
        const RecordOps* ops = f.recordOps;
        return writeFields([&](FieldVisitor& v) { ops->visit(rec, v); });
    }
    }
    return nullptr;
}

void lineAndColumn(std::string_view text, std::size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

} // namespace platform::assets_internal
