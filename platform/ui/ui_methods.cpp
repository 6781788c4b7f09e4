/*
 * Looks up handler methods by class and method name and calls them on a target object.
 * Registration stores a finder, which gets the component from the object, and an invoker, which
 * runs the method on it; call() uses the two in turn. The table belongs to the current process
 * context and starts with the built-in Object.setActive, which has neither and is handled inside
 * call().
 */
#include "platform/ui/ui_methods.h"

#include <map>
#include <utility>

#include "platform/core/console.h"
#include "platform/core/process_context.h"

namespace platform {
namespace {

struct Entry {
    UiMethods::Finder find;
    UiMethods::Invoker invoke;
};

using Table = std::map<std::pair<std::string, std::string>, Entry, std::less<>>;

void addBuiltIns(Table& t) {
    // The object itself: finder returns null, so the call handles it directly.
    t[{"Object", "setActive"}] = {nullptr, nullptr};
}

struct MethodTable {
    Table entries;
    // The built-ins go in as the slot is created, so they are there before the first lookup.
    MethodTable() { addBuiltIns(entries); }
};
Table& table() {
    return ProcessContext::current().slot<MethodTable>().entries;
}

} // namespace

void UiMethods::addEntry(std::string className, std::string method, Finder find, Invoker invoke) {
    // Assignment, so registering the same class and method again replaces the earlier entry.
    table()[{std::move(className), std::move(method)}] = {find, std::move(invoke)};
}

bool UiMethods::has(std::string_view className, std::string_view method) {
    return table().count({std::string(className), std::string(method)}) > 0;
}

void UiMethods::clear() {
    table().clear();
    // The constructor does not run again for a slot that exists, so the built-ins are put back by
    // hand.
    addBuiltIns(table());
}

bool UiMethods::call(Object* target, std::string_view className, std::string_view method,
                     const UiArgument& arg, std::string_view context) {
    auto it = table().find(std::pair{std::string(className), std::string(method)});
    if (it == table().end()) {
        Console::error(std::string(context) + ": no handler method " + std::string(className) + "." +
                       std::string(method));
        return false;
    }
    if (!target) {
        Console::error(std::string(context) + ": the target of " + std::string(className) + "." +
                       std::string(method) + " is missing");
        return false;
    }
    // Must come before the finder is used, because this entry's finder and invoker are null.
    if (className == "Object" && method == "setActive") {
        const bool* b = std::get_if<bool>(&arg);
        // An argument that holds no bool, such as none at all, counts as true.
        target->setActive(b ? *b : true);
        return true;
    }
    Component* c = it->second.find(*target);
    if (!c) {
        Console::error(std::string(context) + ": " + target->path() + " has no " + std::string(className));
        return false;
    }
    // The component came from the finder stored in the same entry, so for methods registered
    // through add<T> the invoker's cast to T holds.
    it->second.invoke(*c, arg);
    return true;
}

void PersistentCall::visitFields(FieldVisitor& v) {
    v("target", target);
    v("component", component);
    v("method", method);
    v("argument", argument);
    v("boolValue", boolValue);
    v("intValue", intValue);
    v("floatValue", floatValue);
    v("stringValue", stringValue);
}

// Picks the one value field that `argument` names; the others are ignored. None and Dynamic both
// give an empty argument, and runPersistentCalls puts the event's own value in for Dynamic without
// coming here.
UiArgument PersistentCall::fixedArgument() const {
    switch (argument) {
    case UiArgumentKind::Bool:
        return boolValue;
    case UiArgumentKind::Int:
        return intValue;
    case UiArgumentKind::Float:
        return floatValue;
    case UiArgumentKind::String:
        return stringValue;
    default:
        return std::monostate{};
    }
}

} // namespace platform
