#pragma once
// The process context: the one owner of the state a process keeps outside
// its Worlds (the console, the settings, the store, the random generator, the
// registries, the framework's module values, the game's single instances...).
//
// Each layer keeps its own state type private to its sources and asks for it
// with `ProcessContext::current().slot<T>()`: the slot is made on first use
// (T default-constructed) and lives until the next `reset()`, which destroys
// every slot in the reverse order they were made. So platform/core knows no
// upper layer's types, and a test starts from a fresh process with one call.
//
// The handle table and the current World follow the lifetimes of objects and
// Worlds rather than of services: they belong to the context too, but the
// reset leaves them alone (`kept<T>()`), so that a handle never names two
// objects in one process and the current World stays current across a reset.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

class ProcessContext {
public:
    ProcessContext() = default;
    ~ProcessContext();
    ProcessContext(const ProcessContext&) = delete;
    ProcessContext& operator=(const ProcessContext&) = delete;

    // The process's context.
    static ProcessContext& current() {
        static ProcessContext context;
        return context;
    }

    // The slot of type T, made on first use. A lookup is an index into a
    // vector, so hot paths may call it freely.
    template <class T> T& slot() {
        const std::size_t index = slotIndex<T>();
        if (index < slots_.size() && slots_[index]) return *static_cast<T*>(slots_[index]->get());
        return make<T>(slots_, index, true);
    }
    // A slot that the reset leaves alone (the handle table, the current World).
    template <class T> T& kept() {
        const std::size_t index = slotIndex<T>();
        if (index < kept_.size() && kept_[index]) return *static_cast<T*>(kept_[index]->get());
        return make<T>(kept_, index, false);
    }
    // True when the slot of type T exists (made since the last reset).
    template <class T> bool has() const {
        const std::size_t index = slotIndex<T>();
        return index < slots_.size() && slots_[index] != nullptr;
    }

    // Destroys every slot, the last made first; the next use of one makes it
    // afresh. A slot made while another is destroyed is destroyed too.
    void reset();
    // Destroys the one slot of type T, if it exists (a test that starts one
    // module afresh inside a run); the next use makes it afresh.
    template <class T> void drop() {
        const std::size_t index = slotIndex<T>();
        if (index >= slots_.size() || !slots_[index]) return;
        std::erase(order_, index);
        std::unique_ptr<SlotBase> dying = std::move(slots_[index]);
    }

private:
    struct SlotBase {
        virtual ~SlotBase() = default;
        virtual void* get() = 0;
    };
    template <class T> struct Slot final : SlotBase {
        T value{};
        void* get() override { return &value; }
    };

    // A small number per slot type, handed out once: a type's name, not state.
    static std::size_t nextSlotIndex();
    template <class T> static std::size_t slotIndex() {
        static const std::size_t index = nextSlotIndex();
        return index;
    }

    using Slots = std::vector<std::unique_ptr<SlotBase>>;
    template <class T> T& make(Slots& in, std::size_t index, bool resettable) {
        // T's constructor may ask for other slots (and grow the vector), so
        // the value is made before it is put in place.
        auto made = std::make_unique<Slot<T>>();
        T& value = made->value;
        if (index >= in.size()) in.resize(index + 1);
        in[index] = std::move(made);
        (resettable ? order_ : keptOrder_).push_back(index);
        return value;
    }

    Slots slots_;
    std::vector<std::size_t> order_;
    Slots kept_;
    std::vector<std::size_t> keptOrder_;
};

// A static data member whose value lives in a slot of the process context:
// `static inline ProcessValue<&KestroValues::IsReady> IsReady;` reads and
// writes `ProcessContext::current().slot<KestroValues>().IsReady`, so the
// name keeps its call sites (`Kestro::IsReady = true`, `instance->x`,
// `instance.get()`) while the reset gives it its default again.
template <class Owner, class T> Owner ownerOf(T Owner::*);
template <class Owner, class T> T memberOf(T Owner::*);

template <auto Member> class ProcessValue {
public:
    using Values = decltype(ownerOf(Member));
    using Value = decltype(memberOf(Member));

    Value& value() const { return ProcessContext::current().slot<Values>().*Member; }
    operator Value&() const { return value(); }
    // And as what the value itself converts to (a string as a string_view...).
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Value> && std::is_convertible_v<Value&, U>)
    operator U() const {
        return value();
    }

    template <class U> const ProcessValue& operator=(U&& v) const {
        value() = std::forward<U>(v);
        return *this;
    }
    template <class U> const ProcessValue& operator+=(U&& v) const {
        value() += std::forward<U>(v);
        return *this;
    }
    template <class U> bool operator==(const U& other) const { return value() == other; }
    explicit operator bool() const requires(!std::is_arithmetic_v<Value>) {
        return static_cast<bool>(value());
    }

    // Pointer-like values (Ref, unique_ptr, shared_ptr) are reached through.
    Value& operator->() const { return value(); }
    decltype(auto) operator*() const requires requires(Value& v) { *v; }
    { return *value(); }
    decltype(auto) get() const requires requires(Value& v) { v.get(); }
    { return value().get(); }
    void reset() const requires requires(Value& v) { v.reset(); }
    { value().reset(); }
    // Callbacks are called, lists walked.
    template <class... A> decltype(auto) operator()(A&&... args) const {
        return value()(std::forward<A>(args)...);
    }
    auto begin() const requires requires(Value& v) { v.begin(); }
    { return value().begin(); }
    auto end() const requires requires(Value& v) { v.end(); }
    { return value().end(); }
    void clear() const requires requires(Value& v) { v.clear(); }
    { value().clear(); }
    template <class U> void push_back(U&& v) const requires requires(Value& l) {
        l.push_back(std::forward<U>(v));
    }
    { value().push_back(std::forward<U>(v)); }
};

// A value joined to a text, either side (`"#" + LogColorCode`).
template <auto M, class U> auto operator+(const U& a, const ProcessValue<M>& b) -> decltype(a + b.value()) {
    return a + b.value();
}
template <auto M, class U> auto operator+(const ProcessValue<M>& a, const U& b) -> decltype(a.value() + b) {
    return a.value() + b;
}

// The slot of a class's single instance (`static inline ProcessInstance<Baracking> instance;`).
template <class T> struct InstanceSlot { T ref{}; };
template <class RefType> using ProcessInstance = ProcessValue<&InstanceSlot<RefType>::ref>;

} // namespace platform
