#pragma once
// The user-interface and animator operations the game's components make, in
// one place: label text and fading, layout offsets, buttons and their run-time
// click handlers, showing and hiding objects, animator triggers. Absent
// targets are skipped, so a scene may leave a reference unset.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/ref.h"

namespace platform {
class Component;
class Object;
class Label;
class Image;
class Button;
} // namespace platform

namespace game::ui {

void setText(const platform::Ref<platform::Label>& label, const std::string& text);
void setAlpha(platform::Label* label, float alpha);
void setAlpha(platform::Image* image, float alpha);
// The vertical anchored position of the object's layout rectangle.
void setAnchoredY(platform::Object& labelObject, float y);

void setInteractable(const platform::Ref<platform::Button>& button, bool interactable);
// Adds a handler at run time, after those already attached.
void addClickHandler(const platform::Ref<platform::Button>& button, std::function<void()> handler);
// The same, for a handler that runs only while `owner` exists.
void addClickHandler(const platform::Ref<platform::Button>& button, const platform::Component& owner,
                     std::function<void()> handler);
// Removes every handler attached at run time; those set in the scene stay.
void clearClickHandlers(const platform::Ref<platform::Button>& button);

void setActive(const platform::Ref<platform::Object>& object, bool active);
// Shows or hides the object holding a label.
void setLabelActive(const platform::Ref<platform::Label>& label, bool active);
// A one-button panel's click handlers: the caller's action (if any), then
// `charge` (if any), then the panel hides itself.
void armPanelButton(const platform::Ref<platform::Button>& button, platform::Object& panel,
                    std::function<void()> action, std::function<void()> charge = {});

// Fires `trigger` on every active and enabled animator in the object and its descendants.
void fireTrigger(platform::Object& root, std::string_view trigger);

} // namespace game::ui
