/*
 * Runs what a click on a button or toggle sets off: first the calls set in the scene, through
 * UiMethods, then the handlers added at run time. Either kind of handler may change or destroy the
 * control, so the code works on copies and checks a Ref to itself between the two steps.
 */
#include "platform/ui/selectable.h"

#include "platform/core/object.h"
#include "platform/core/sound_cues.h"

namespace platform {

void Selectable::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("interactable", interactable);
}

void Selectable::runPersistentCalls(const std::vector<PersistentCall>& calls, const UiArgument& dynamic) {
    // Copied: a handler may change this control's list (a scene reload, say).
    auto copy = calls;
    // Built before the first call, since a handler may destroy this object and its path could not
    // be read afterwards.
    std::string context = object().path();
    if (!typeName().empty()) context += " (" + std::string(typeName()) + ")";
    for (const PersistentCall& c : copy) {
        UiArgument arg = c.argument == UiArgumentKind::Dynamic ? dynamic : c.fixedArgument();
        UiMethods::call(c.target.get(), c.component, c.method, arg, context);
    }
}

void Button::visitFields(FieldVisitor& v) {
    Selectable::visitFields(v);
    v("onClick", onClick);
}

bool Button::click() {
    if (!isInteractable()) {
        // A button on screen that does not take the click says so.
        if (isActiveAndEnabled()) playSound(world(), "button_disabled");
        return false;
    }
    playSound(world(), "button_tap");
    Ref<Button> self(this);
    runPersistentCalls(onClick, std::monostate{});
    // The scene calls may have destroyed this button, and runtime_ with it.
    if (self) runtime_();
    return true;
}

void Toggle::visitFields(FieldVisitor& v) {
    Selectable::visitFields(v);
    v("isOn", isOn_);
    v("onValueChanged", onValueChanged);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    // Stored before any handler runs, so a handler that reads isOn() sees the new state and one
    // that sets the same value again returns at once instead of recursing.
    isOn_ = on;
    Ref<Toggle> self(this);
    runPersistentCalls(onValueChanged, on);
    if (self) runtime_(on);
}

bool Toggle::click() {
    if (!isInteractable()) return false;
    playSound(world(), "button_tap");
    setIsOn(!isOn_);
    return true;
}

} // namespace platform
