#include "game/combat/trooptemplate.h"

#include <string>

#include "game/combat/troopctrl.h"
#include "platform/animation/animator.h"
#include "platform/core/console.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

namespace game {

using namespace platform;

namespace {
// What the template's root lacks to be a troop; empty when nothing.
std::string missingpart(Object& root) {
    if (!root.getComponent<troopCtrl>()) return "no troopCtrl";
    if (!root.getComponent<Rigidbody>()) return "no Rigidbody beside its troopCtrl";
    if (!root.getComponentInChildren<Animator>(true)) return "no Animator";
    return {};
}
} // namespace

bool checktrooptemplate(const TemplateRef& troop, const Object& owner, std::string_view field) {
    if (troop.empty()) return true;
    if (!Resources::exists(troop.name)) {
        Console::error(owner.path() + ": " + std::string(field) + " \"" + troop.name +
                       "\" is refused: there is no template of that name");
        return false;
    }
    World& world = owner.world();
    std::string problem;
    std::string objectname = troop.name;
    {
        // Built and dropped again before any of its handlers runs.
        World::ConstructionScope probe(world);
        Object* root = Resources::instantiate(troop.name);
        if (!root) return false; // the template library has named the fault
        objectname = root->name();
        problem = missingpart(*root);
        probe.discard();
    }
    if (problem.empty()) return true;
    Console::error(owner.path() + ": " + std::string(field) + " \"" + troop.name +
                   "\" is refused: its object \"" + objectname + "\" has " + problem);
    return false;
}

} // namespace game
