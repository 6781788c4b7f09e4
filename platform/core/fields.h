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
//
// A FieldRef is a field's kind and address. FieldRef::dispatch is the one
// switch over the kinds: it calls a function with the field typed, so a
// visitor is a set of overloads (see the note at dispatch). A new kind is
// added here only: a FieldKind value, its branch in makeFieldRef and its case
// in dispatch; the compiler then names every visitor that has no overload for it.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/enum_names.h"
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

// ---- what a field of each non-plain kind needs, made once per C++ type ----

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

// ---- typed views: what dispatch passes for the kinds that are not one plain value ----

// A field's address and what its kind needs; the four views below add their operations.
template <class O> class FieldView {
public:
    using Ops = O;
    FieldView(void* field, const O* ops) : field_(field), ops_(ops) {}
    const void* address() const { return field_; }

protected:
    void* field_;
    const O* ops_;
};

// An enum field (Enum): its value as the underlying integer, and its names.
class EnumField : public FieldView<EnumInfo> {
public:
    using FieldView::FieldView;
    int get() const { return ops_->get(field_); }
    void set(int value) const { ops_->set(field_, value); }
    std::span<const std::string_view> names() const { return {ops_->names, ops_->count}; }
    // The current value's name; empty when the value has none.
    std::string_view name() const {
        int i = get();
        return i >= 0 && std::size_t(i) < ops_->count ? ops_->names[i] : std::string_view{};
    }
    // Sets the value of that name; false (and nothing set) when no value has it.
    bool setByName(std::string_view name) const {
        for (std::size_t i = 0; i < ops_->count; ++i)
            if (ops_->names[i] == name) {
                set(int(i));
                return true;
            }
        return false;
    }
};

// A Ref<SomeComponent> field (ComponentRef). Ref<Object> fields are passed as themselves.
class ComponentRefField : public FieldView<ComponentRefOps> {
public:
    using FieldView::FieldView;
    Component* get() const { return ops_->get(field_); }
    // Sets the target, or clears it for null; false (and nothing set) when the
    // target is not of the field's declared type.
    bool set(Component* target) const {
        if (target && !ops_->accepts(target)) return false;
        ops_->set(field_, target);
        return true;
    }
    bool accepts(Component* candidate) const { return ops_->accepts(candidate); }
    const std::type_info& type() const { return *ops_->type; }
};

// A std::vector (List) or std::array (Array) field; its elements are fields too.
class ListField : public FieldView<ListOps> {
public:
    using FieldView::FieldView;
    std::size_t size() const { return ops_->size(field_); }
    // False (and nothing changed) when a fixed array cannot take that size.
    bool resize(std::size_t n) const { return ops_->resize(field_, n); }
    FieldRef element(std::size_t i) const;
    // The length of a fixed array; 0 for a growable list.
    std::size_t fixedSize() const { return ops_->fixedSize; }
};

// A nested plain struct with its own visitFields (Record).
class RecordField : public FieldView<RecordOps> {
public:
    using FieldView::FieldView;
    void visitFields(FieldVisitor& v) const { ops_->visit(field_, v); }
};

template <class V>
concept IsFieldView = requires {
    typename V::Ops;
}
&&std::is_base_of_v<FieldView<typename V::Ops>, V>;

struct FieldRef {
    FieldKind kind;
    void* ptr;
    // By kind: the EnumInfo, ComponentRefOps, ListOps or RecordOps; null for a plain value.
    const void* ops = nullptr;
    // The field holds an identifier or a key: what shows it to a person (the
    // inspector, the overlay, error lines) prints it masked (maskSecret).
    bool secret = false;

    // The same typed view of a field whose kind is already known to match
    // (the V that dispatch passed for another field of this kind).
    template <class V> decltype(auto) as() const {
        using U = std::remove_cvref_t<V>;
        if constexpr (IsFieldView<U>)
            return U(ptr, static_cast<const typename U::Ops*>(ops));
        else
            return *static_cast<U*>(ptr);
    }

    // The one switch over the kinds. Calls fn with the field typed:
    //   bool&, int&, float&, std::string&, Vec2&, Vec3&, Vec2i&, Vec3i&, Quat&,
    //   Color&, TemplateRef&, Ref<Object>&  for the plain kinds (EulerAngles
    //                                        arrive as their Vec3 of degrees);
    //   EnumField, ComponentRefField, ListField (List and Array), RecordField.
    // fn is typically a struct with an overload per type, or a generic lambda;
    // every call must return the same type.
    template <class F> decltype(auto) dispatch(F&& fn) const {
        switch (kind) {
        case FieldKind::Bool:
            return fn(*static_cast<bool*>(ptr));
        case FieldKind::Int:
            return fn(*static_cast<int*>(ptr));
        case FieldKind::Float:
            return fn(*static_cast<float*>(ptr));
        case FieldKind::String:
            return fn(*static_cast<std::string*>(ptr));
        case FieldKind::Vec2:
            return fn(*static_cast<Vec2*>(ptr));
        case FieldKind::Vec3:
            return fn(*static_cast<Vec3*>(ptr));
        case FieldKind::Vec2i:
            return fn(*static_cast<Vec2i*>(ptr));
        case FieldKind::Vec3i:
            return fn(*static_cast<Vec3i*>(ptr));
        case FieldKind::Quat:
            return fn(*static_cast<Quat*>(ptr));
        case FieldKind::Color:
            return fn(*static_cast<Color*>(ptr));
        case FieldKind::Enum:
            return fn(as<EnumField>());
        case FieldKind::ObjectRef:
            return fn(*static_cast<Ref<Object>*>(ptr));
        case FieldKind::ComponentRef:
            return fn(as<ComponentRefField>());
        case FieldKind::TemplateRef:
            return fn(*static_cast<TemplateRef*>(ptr));
        case FieldKind::List:
        case FieldKind::Array:
            return fn(as<ListField>());
        case FieldKind::Record:
            break;
        }
        return fn(as<RecordField>());
    }
};

inline FieldRef ListField::element(std::size_t i) const {
    return ops_->element(field_, i);
}

template <class T> FieldRef makeFieldRef(T& field);

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void visit(const char* name, FieldRef field) = 0;

    template <class T> void operator()(const char* name, T& field) { visit(name, makeFieldRef(field)); }
    // A field holding an identifier or a key (see FieldRef::secret).
    template <class T> void secret(const char* name, T& field) {
        FieldRef ref = makeFieldRef(field);
        ref.secret = true;
        visit(name, ref);
    }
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
        return {FieldKind::ComponentRef, p, componentRefOpsFor<typename IsRef<U>::Target>()};
    else if constexpr (IsStdVector<U>::value)
        return {FieldKind::List, p, listOpsFor<U>()};
    else if constexpr (IsStdArray<U>::value)
        return {FieldKind::Array, p, listOpsFor<U>()};
    else if constexpr (HasVisitFields<U>)
        return {FieldKind::Record, p, recordOpsFor<U>()};
    else
        static_assert(sizeof(U) == 0, "this type cannot be a reflected field");
}

} // namespace platform
