#pragma once
// The one way a tree of objects is instanced: compiled once into a prototype,
// then made again from it. Per object its name, layer, tag, active flag and
// pose; per component its class and the values of its reflected fields in
// visit order, with references into the tree kept as indices into the
// prototype's own objects and components. Making an instance is then object
// and component creation plus direct field writes: no JSON, no lookups by
// name beyond the component factory.
//
// A template compiles from its first instance built from JSON, and is kept;
// a live tree (instantiate) compiles from itself for each copy.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component_registry.h"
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
    // What a reference to something outside the compiled objects becomes.
    enum class Outside {
        Refuse, // no prototype (a template's references all stay inside it)
        Keep,   // the instance points at the same target; such a prototype is instanced at once
    };

    // `objects` in creation order, root first: each one's parent an earlier one, and each one's
    // children all among them, in their order. Null, with the reason in `failure`, when a
    // component's class is not registered, when that order does not hold, or when a reference
    // leaves the objects under Outside::Refuse. Components marked for destruction are left out.
    static std::unique_ptr<TemplatePrototype> compile(const std::vector<Object*>& objects, Outside outside,
                                                      std::string* failure = nullptr);
    // The tree below `root` as it is now, references leaving it kept, into `into`
    // (whatever it held before is replaced; its storage is reused). False, with
    // the reason in `failure`, when a component's class is not registered.
    static bool compileTree(Object& root, TemplatePrototype& into, std::string& failure);

    // A fresh instance under `parent`, made inside the caller's construction scope, its
    // objects appended to `created` (root first) when given. Null, with nothing left behind,
    // when a component class is no longer registered or no longer has the fields recorded.
    Object* instantiate(World& world, Transform* parent, std::vector<Object*>* created = nullptr) const;

    // One reflected value (strings stand in a list of their own); a list or
    // array stores its length before its elements, a record nothing of its own.
    struct Value {
        FieldKind kind;
        alignas(8) unsigned char bytes[16];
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
        const ComponentRegistry::Entry* type;
        std::size_t firstValue, valueCount;
    };

    class Recorder;
    class Applier;

    // An object to compile and the index of its parent among them (-1 for the root).
    struct Placed {
        Object* object;
        int parent;
    };
    // The tree below `o`, depth first, root first: parents before children, children in their order.
    static void collect(Object& o, int parent, std::vector<Placed>& out);
    bool fill(const std::vector<Placed>& objects, Outside outside, std::string* failure);

    std::vector<ObjectEntry> objects_;
    std::vector<ComponentEntry> components_;
    std::vector<Value> values_;
    std::vector<std::string> texts_;
};

} // namespace platform::assets_internal
