#pragma once
// The few user-interface and animator operations the buildings use, in one
// place: labels, buttons with run-time click handlers, activation, triggers.
// Absent targets are skipped.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/ref.h"

namespace platform {
class Object;
class Label;
class Button;
} // namespace platform

namespace game::widgets {

void settext(const platform::Ref<platform::Label>& label, const std::string& text);
void setinteractable(const platform::Ref<platform::Button>& button, bool interactable);
// Adds a handler at run time, after those already attached.
void addclick(const platform::Ref<platform::Button>& button, std::function<void()> handler);
// Removes every handler attached at run time; those set in the scene stay.
void clearclicks(const platform::Ref<platform::Button>& button);
void setactive(const platform::Ref<platform::Object>& object, bool active);
// Shows or hides the object holding a label.
void setlabelactive(const platform::Ref<platform::Label>& label, bool active);
// Fires `trigger` on every active and enabled animator in the object and its descendants.
void triggeranimators(platform::Object& root, std::string_view trigger);

} // namespace game::widgets
