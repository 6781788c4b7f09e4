#pragma once
// The check a troop template passes before anything makes troops from it: a
// troop is a `troopCtrl` on the template's root object, with a Rigidbody on
// that same object (it is pushed by forces) and an Animator in its tree.
#include <string_view>

#include "platform/core/fields.h"

namespace platform {
class Object;
}

namespace game {

// True when `troop` names a usable troop template. Otherwise writes one error
// line naming `owner`, its field and the template's object, and returns false.
// An empty reference is not checked (there is nothing to make) and passes.
bool checktrooptemplate(const platform::TemplateRef& troop, const platform::Object& owner,
                        std::string_view field);

} // namespace game
