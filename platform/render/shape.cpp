/*
 * Hands a shape's fields to a visitor by name, after those of its base class, and adds the
 * component to the registry.
 */
#include "platform/render/shape.h"

#include "platform/core/component_registry.h"
#include "platform/render/pop_in.h"

namespace platform {

void Shape::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("kind", kind);
    v("color", color);
    v("size", size);
    v("offset", offset);
    v("rotation", rotation);
    v("part", part);
    v("castShadow", castShadow);
}

void registerShapeComponents() {
    // Both components are registered by this one call.
    ComponentRegistry::add<Shape>("Shape");
    registerPopInComponent();
}

} // namespace platform
