/*
 * Applies single changes to labels, images, buttons, objects and animators, testing each looked-up
 * target for null so that callers can pass their fields straight in. The click-handler functions
 * build on one another: the overload with an owner wraps its handler in whileAlive and hands it to
 * the plain one, and armPanelButton clears the button before adding through the plain one.
 */
#include "game/common/interface.h"

#include "game/common/action.h"
#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace game::ui {

using namespace platform;

void setText(const Ref<Label>& label, const std::string& text) {
    if (auto* t = label.get()) t->text = text;
}

void setAlpha(Label* label, float alpha) {
    if (label) label->color.a = alpha;
}

void setAlpha(Image* image, float alpha) {
    if (image) image->color.a = alpha;
}

// Only y is written, so the horizontal layout stays as it was.
void setAnchoredY(Object& labelObject, float y) {
    if (auto* rect = labelObject.getComponent<RectTransform>()) rect->anchoredPosition.y = y;
}

void setInteractable(const Ref<Button>& button, bool interactable) {
    if (auto* b = button.get()) b->interactable = interactable;
}

void addClickHandler(const Ref<Button>& button, std::function<void()> handler) {
    if (auto* b = button.get()) b->addListener(std::move(handler));
}

void addClickHandler(const Ref<Button>& button, const Component& owner, std::function<void()> handler) {
    addClickHandler(button, whileAlive(owner, std::move(handler)));
}

void clearClickHandlers(const Ref<Button>& button) {
    if (auto* b = button.get()) b->removeAllListeners();
}

void setActive(const Ref<Object>& object, bool active) {
    if (auto* o = object.get()) o->setActive(active);
}

void setLabelActive(const Ref<Label>& label, bool active) {
    if (auto* t = label.get()) t->object().setActive(active);
}

// Clearing first lets a panel be armed at every opening: after two armings a click still runs
// `charge` once, not twice. Empty functions are left out because calling an empty std::function
// throws.
void armPanelButton(const Ref<Button>& button, Object& panel, std::function<void()> action,
                    std::function<void()> charge) {
    clearClickHandlers(button);
    if (action) addClickHandler(button, std::move(action));
    if (charge) addClickHandler(button, std::move(charge));
    // The handler keeps a Ref instead of the panel's address, so the panel is looked up at the
    // click and skipped if the lookup gives null.
    Ref<Object> self(&panel);
    addClickHandler(button, [self] { setActive(self, false); });
}

void fireTrigger(Object& root, std::string_view trigger) {
    for (auto* a : root.getComponentsInChildren<Animator>())
        if (a->isActiveAndEnabled()) a->setTrigger(trigger);
}

} // namespace game::ui
