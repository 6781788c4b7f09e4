#include "platform/assets/instantiate.h"

#include <utility>

#include "platform/assets/internal/template_prototype.h"
#include "platform/core/console.h"
#include "platform/core/world.h"

namespace platform {

namespace {

using assets_internal::TemplatePrototype;

// A live tree is instanced as a template is: compiled into a prototype (as it is
// now, so a copy placed inside its own source is not copied again), then made
// from it. The prototype is made again for every copy, in storage kept from the
// last one; a copy made while another is being made gets storage of its own.
Object* copyTree(Object& source, Transform* parent, const Vec3* position, const Quat* rotation) {
    static thread_local TemplatePrototype kept;
    static thread_local bool keptInUse = false;
    TemplatePrototype own;
    TemplatePrototype& prototype = keptInUse ? own : kept;
    struct Use {
        bool& flag;
        bool was;
        ~Use() { flag = was; }
    } use{keptInUse, std::exchange(keptInUse, true)};

    World& world = source.world();
    World::ConstructionScope scope(world);
    std::string failure;
    if (!TemplatePrototype::compileTree(source, prototype, failure)) {
        Console::error(failure);
        return nullptr;
    }
    Object* root = prototype.instantiate(world, parent);
    if (!root) {
        Console::error(source.path() +
                       ": cannot copy: a component's fields do not match a new one of its class");
        return nullptr;
    }
    if (position) root->transform().setPositionAndRotation(*position, *rotation);
    return root;
}

} // namespace

Object* instantiate(Object& source, Vec3 position, Quat rotation, Transform* parent) {
    return copyTree(source, parent, &position, &rotation);
}

Object* instantiate(Object& source, Transform* parent) {
    return copyTree(source, parent, nullptr, nullptr);
}

} // namespace platform
