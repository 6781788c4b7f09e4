#pragma once
// Field reflection. Every component (and every plain record nested in one)
// declares its fields once, in visitFields(FieldVisitor&):
//
//     void visitFields(FieldVisitor& v) override {
//         Behaviour::visitFields(v);
//         v("speed", speed);
//         v("target", target);     // Ref<Object> / Ref<SomeComponent>
//     }
//
// That one declaration serves loading, cloning, validation and inspection:
// each of those is a FieldVisitor that reads or writes through the FieldRef.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {

class Component;
class Object;
class FieldVisitor;

// A reference to an object template (prefab) by resource name.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// Euler angles in degrees, kept as such (rotation fields use Quat instead).
struct EulerAngles {
    Vec3 degrees{0, 0, 0};
    bool operator==(const EulerAngles&) const = default;
};

// GCC reports the enumerators named after the math types as shadowing those
// types, which scoped enumerators cannot do.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec2i,
    Vec3i,
    Quat, // read and written as Euler degrees
    Color,
    Enum,
    ObjectRef,
    ComponentRef,
    TemplateRef,
    List,  // std::vector<T>
    Array, // std::array<T, N>
    Record // a struct with visitFields
};
#pragma GCC diagnostic pop

struct FieldRef;

// Enum names: specialise EnumNames<E> with a static `names` array of string_view
// (index = underlying value), or use PLATFORM_ENUM_NAMES.
template <class E> struct EnumNames;

struct EnumInfo {
    const std::string_view* names;
    std::size_t count;
    int (*get)(const void* field);
    void (*set)(void* field, int value);
};

struct ListOps {
    std::size_t (*size)(const void* list);
    // False when the list cannot take that size (a fixed array).
    bool (*resize)(void* list, std::size_t n);
    FieldRef (*element)(void* list, std::size_t i);
    std::size_t fixedSize; // 0 for a growable list
};

struct RecordOps {
    void (*visit)(void* record, FieldVisitor& v);
};

struct ComponentRefOps {
    const std::type_info* type;            // the declared component type
    bool (*accepts)(Component* candidate); // dynamic type check
    Component* (*get)(const void* ref);
    void (*set)(void* ref, Component* target); // target already checked
};

struct FieldRef {
    FieldKind kind;
    void* ptr;
    const EnumInfo* enumInfo = nullptr;
    const ListOps* listOps = nullptr;
    const RecordOps* recordOps = nullptr;
    const ComponentRefOps* componentOps = nullptr;
};

template <class T> FieldRef makeFieldRef(T& field);

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void visit(const char* name, FieldRef field) = 0;

    template <class T> void operator()(const char* name, T& field) { visit(name, makeFieldRef(field)); }
};

// ---- building FieldRefs from members ----

template <class T> struct IsStdVector : std::false_type {};
template <class T, class A> struct IsStdVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStdArray : std::false_type {};
template <class T, std::size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };

template <class T>
concept HasVisitFields = requires(T& t, FieldVisitor& v) {
    t.visitFields(v);
};

template <class E> const EnumInfo* enumInfoFor() {
    static const EnumInfo info{EnumNames<E>::names, std::size(EnumNames<E>::names),
                               [](const void* f) { return int(*static_cast<const E*>(f)); },
                               [](void* f, int v) { *static_cast<E*>(f) = E(v); }};
    return &info;
}

template <class V> const ListOps* listOpsFor() {
    using Elem = typename V::value_type;
    if constexpr (IsStdVector<V>::value) {
        static const ListOps ops{
            [](const void* l) { return static_cast<const V*>(l)->size(); },
            [](void* l, std::size_t n) {
                static_cast<V*>(l)->resize(n);
                return true;
            },
            [](void* l, std::size_t i) { return makeFieldRef<Elem>((*static_cast<V*>(l))[i]); }, 0};
        return &ops;
    } else {
        static const ListOps ops{
            [](const void*) { return std::tuple_size_v<V>; },
            [](void*, std::size_t n) { return n == std::tuple_size_v<V>; },
            [](void* l, std::size_t i) { return makeFieldRef<Elem>((*static_cast<V*>(l))[i]); },
            std::tuple_size_v<V>};
        return &ops;
    }
}

template <class R> const RecordOps* recordOpsFor() {
    static const RecordOps ops{[](void* r, FieldVisitor& v) { static_cast<R*>(r)->visitFields(v); }};
    return &ops;
}

template <class C> const ComponentRefOps* componentRefOpsFor() {
    static const ComponentRefOps ops{
        &typeid(C), [](Component* c) { return dynamic_cast<C*>(c) != nullptr; },
        [](const void* r) -> Component* { return static_cast<const Ref<C>*>(r)->get(); },
        [](void* r, Component* c) { *static_cast<Ref<C>*>(r) = Ref<C>(dynamic_cast<C*>(c)); }};
    return &ops;
}

template <class T> FieldRef makeFieldRef(T& f) {
    using U = std::remove_cv_t<T>;
    void* p = const_cast<U*>(&f);
    if constexpr (std::is_same_v<U, bool>)
        return {FieldKind::Bool, p};
    else if constexpr (std::is_same_v<U, int> || std::is_same_v<U, std::int32_t>)
        return {FieldKind::Int, p};
    else if constexpr (std::is_same_v<U, float>)
        return {FieldKind::Float, p};
    else if constexpr (std::is_same_v<U, std::string>)
        return {FieldKind::String, p};
    else if constexpr (std::is_same_v<U, Vec2>)
        return {FieldKind::Vec2, p};
    else if constexpr (std::is_same_v<U, Vec3>)
        return {FieldKind::Vec3, p};
    else if constexpr (std::is_same_v<U, Vec2i>)
        return {FieldKind::Vec2i, p};
    else if constexpr (std::is_same_v<U, Vec3i>)
        return {FieldKind::Vec3i, p};
    else if constexpr (std::is_same_v<U, Quat>)
        return {FieldKind::Quat, p};
    // Euler angles kept as degrees read and write as the three numbers they hold.
    else if constexpr (std::is_same_v<U, EulerAngles>)
        return {FieldKind::Vec3, &static_cast<EulerAngles*>(p)->degrees};
    else if constexpr (std::is_same_v<U, Color>)
        return {FieldKind::Color, p};
    else if constexpr (std::is_same_v<U, TemplateRef>)
        return {FieldKind::TemplateRef, p};
    else if constexpr (std::is_enum_v<U>)
        return {FieldKind::Enum, p, enumInfoFor<U>()};
    else if constexpr (std::is_same_v<U, Ref<Object>>)
        return {FieldKind::ObjectRef, p};
    else if constexpr (IsRef<U>::value)
        return {FieldKind::ComponentRef,
                p,
                nullptr,
                nullptr,
                nullptr,
                componentRefOpsFor<typename IsRef<U>::Target>()};
    else if constexpr (IsStdVector<U>::value)
        return {FieldKind::List, p, nullptr, listOpsFor<U>()};
    else if constexpr (IsStdArray<U>::value)
        return {FieldKind::Array, p, nullptr, listOpsFor<U>()};
    else if constexpr (HasVisitFields<U>)
        return {FieldKind::Record, p, nullptr, nullptr, recordOpsFor<U>()};
    else
        static_assert(sizeof(U) == 0, "this type cannot be a reflected field");
}

} // namespace platform

// Names an enum's values for reflection, in the order of their underlying values (0, 1, ...).
#define PLATFORM_ENUM_NAMES(E, ...)                                                                          \
    template <> struct platform::EnumNames<E> { static constexpr std::string_view names[] = {__VA_ARGS__}; };
