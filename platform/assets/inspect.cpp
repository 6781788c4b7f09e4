/*
 * Describes an object as indented text: flags, layer, tag, pose, child names, then its components
 * with their fields. A FieldLines visitor walks each component and turns every field it is given
 * into a line through writeField, so secret strings come out masked here too. The path overload
 * finds the object and hands it to the other one.
 */
#include "platform/assets/inspect.h"

#include "platform/assets/internal/json_fields.h"
#include "platform/core/console.h"
#include "platform/core/layers.h"
#include "platform/core/world.h"

namespace platform {

namespace {
struct FieldLines : FieldVisitor {
    std::string out;
    void visit(const char* name, FieldRef f) override {
        out += "    " + std::string(name) + ": " + assets_internal::writeField(f).dump() + "\n";
    }
};

// Adding zero turns -0 into 0, so the dump reads the same whatever the sign of a zero.
std::string vec(Vec3 v) {
    return assets_internal::Json::array({v.x + 0.0f, v.y + 0.0f, v.z + 0.0f}).dump();
}
} // namespace

std::string inspectObject(Object& o) {
    Transform& t = o.transform();
    std::string layer(layerName(o.layer()));
    std::string out = "object " + o.path() + "\n";
    out += "  active: " + std::string(o.activeSelf() ? "true" : "false") +
           " (in hierarchy: " + (o.activeInHierarchy() ? "true" : "false") + ")\n";
    // A layer without a name shows as its number.
    out += "  layer: " + (layer.empty() ? std::to_string(o.layer()) : layer) + "\n";
    out += "  tag: " + o.tag() + "\n";
    out += "  position: " + vec(t.localPosition()) + " (world " + vec(t.position()) + ")\n";
    out += "  rotation: " + vec(t.localEulerAngles()) + "\n";
    out += "  scale: " + vec(t.localScale()) + "\n";
    out += "  children:";
    for (Transform* c : t.children()) out += " " + c->object().name();
    out += "\n";
    for (auto& c : o.components()) {
        std::string type(c->typeName());
        out += "  component " + (type.empty() ? std::string("(unregistered)") : type) + "\n";
        // A new visitor for each component, because its text grows with every visit.
        FieldLines lines;
        c->visitFields(lines);
        out += lines.out;
    }
    return out;
}

std::string inspectObject(World& world, std::string_view path) {
    Object* o = world.find(path);
    if (!o) {
        Console::error("inspect: no object at \"" + std::string(path) + "\"");
        // The other overload's text starts with "object ", so an empty result can only mean that
        // nothing was found.
        return {};
    }
    return inspectObject(*o);
}

} // namespace platform
