/*
 * Resolves a reference at the moment of the call and applies one small change to its target, doing
 * nothing when the reference is empty, so callers need no null checks of their own. The exception
 * is triggeranimators, which takes the object itself and therefore needs a live one.
 */
#include "game/buildings/widgets.h"

#include "platform/animation/animator.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace game::widgets {

void settext(const platform::Ref<platform::Label>& label, const std::string& text) {
    if (auto* t = label.get()) t->text = text;
}

void setinteractable(const platform::Ref<platform::Button>& button, bool interactable) {
    if (auto* b = button.get()) b->interactable = interactable;
}

void addclick(const platform::Ref<platform::Button>& button, std::function<void()> handler) {
    if (auto* b = button.get()) b->addListener(std::move(handler));
}

void clearclicks(const platform::Ref<platform::Button>& button) {
    if (auto* b = button.get()) b->removeAllListeners();
}

void setactive(const platform::Ref<platform::Object>& object, bool active) {
    if (auto* o = object.get()) o->setActive(active);
}

void setlabelactive(const platform::Ref<platform::Label>& label, bool active) {
    // Switches the whole object, so anything else on it goes with the text.
    if (auto* t = label.get()) t->object().setActive(active);
}

void triggeranimators(platform::Object& root, std::string_view trigger) {
    for (auto* a : root.getComponentsInChildren<platform::Animator>())
        if (a->isActiveAndEnabled()) a->setTrigger(trigger);
}

} // namespace game::widgets
