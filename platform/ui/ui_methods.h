#pragma once
// Methods that scene-set interface handlers may call, registered by class and
// method name. A persistent call names a target object, a component class on
// it and a method, optionally with one argument; the registry finds the
// component and calls the method.
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {

// The argument a handler passes: none, or one value.
using UiArgument = std::variant<std::monostate, bool, int, float, std::string>;

class UiMethods {
public:
    using Invoker = std::function<void(Component&, const UiArgument&)>;
    using Finder = Component* (*)(Object&);

    // A method of component class T: `fn(T&, const UiArgument&)`.
    template <class T>
    static void add(std::string className, std::string method,
                    std::function<void(T&, const UiArgument&)> fn) {
        addEntry(
            std::move(className), std::move(method),
            [](Object& o) -> Component* { return o.getComponent<T>(); },
            [fn = std::move(fn)](Component& c, const UiArgument& a) { fn(static_cast<T&>(c), a); });
    }
    // A method that takes no argument.
    template <class T>
    static void add(std::string className, std::string method, std::function<void(T&)> fn) {
        add<T>(std::move(className), std::move(method),
               std::function<void(T&, const UiArgument&)>(
                   [fn = std::move(fn)](T& t, const UiArgument&) { fn(t); }));
    }
    static void addEntry(std::string className, std::string method, Finder find, Invoker invoke);
    static bool has(std::string_view className, std::string_view method);
    // Calls the method on the target's component; false with an error line
    // (naming `context`) when the method, the target or the component is missing.
    static bool call(Object* target, std::string_view className, std::string_view method,
                     const UiArgument& arg, std::string_view context);
    // Forgets everything but the built-in "Object.setActive".
    static void clear();
};

enum class UiArgumentKind { None, Bool, Int, Float, String, Dynamic };

// A handler set in the scene. "Dynamic" passes the event's own value (a
// toggle's new state) instead of a fixed one.
struct PersistentCall {
    Ref<Object> target;
    std::string component; // class name, or "Object" for the object itself
    std::string method;
    UiArgumentKind argument = UiArgumentKind::None;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;

    void visitFields(FieldVisitor& v);
    UiArgument fixedArgument() const;
};

} // namespace platform

PLATFORM_ENUM_NAMES(platform::UiArgumentKind, "None", "Bool", "Int", "Float", "String", "Dynamic")
