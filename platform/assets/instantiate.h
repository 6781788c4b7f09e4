#pragma once
// Instantiating a live object tree: a deep copy of its objects and component
// fields. References into the copied tree are remapped to the copies;
// references outside it are kept. The copies' creation handlers run when the
// outermost construction scope closes (active objects at once, inactive ones
// at their first activation).
#include "platform/core/math.h"

namespace platform {

class Object;
class Transform;

// A copy at a world position and rotation, optionally under a parent. Null
// (and an error line) when the tree holds a component of an unregistered class.
Object* instantiate(Object& source, Vec3 position, Quat rotation, Transform* parent = nullptr);
// A copy keeping the source's local pose, under `parent` or as a root.
Object* instantiate(Object& source, Transform* parent = nullptr);

} // namespace platform
