#pragma once
// A template compiled once from a freshly built instance: per object its name,
// layer, tag, active flag and pose; per component its class and the values of
// its reflected fields in visit order, with references kept as indices into
// the prototype's own objects and components. Making an instance is then
// object and component creation plus direct field writes: no JSON, no lookups
// by name beyond the component factory.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace platform {
class Object;
class Transform;
class World;
} // namespace platform

namespace platform::assets_internal {

class TemplatePrototype {
public:
    // Null when the tree holds something a prototype cannot reproduce (a
    // reference leaving the tree); the caller then keeps building from JSON.
    // `created` lists the tree's objects in creation order, root first.
    static std::unique_ptr<TemplatePrototype> compile(const std::vector<Object*>& created);

    // A fresh instance under `parent`, made inside the caller's construction
    // scope. Null, with nothing left behind, when a component class is no
    // longer registered.
    Object* instantiate(World& world, Transform* parent) const;

    // One reflected value; lists and arrays store their length before their elements.
    struct Value {
        FieldKind kind;
        alignas(16) unsigned char bytes[16];
        std::string text; // String and TemplateRef
    };

private:
    struct ObjectEntry {
        std::string name;
        std::string tag;
        int parent; // index of an earlier entry; -1 for the root
        int layer;
        bool active;
        bool posed; // the pose differs from a new object's
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        std::size_t firstComponent, componentCount;
    };
    struct ComponentEntry {
        std::string type;
        std::size_t firstValue, valueCount;
    };

    std::vector<ObjectEntry> objects_;
    std::vector<ComponentEntry> components_;
    std::vector<Value> values_;
};

} // namespace platform::assets_internal
