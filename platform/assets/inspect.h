#pragma once
// The debug dump behind --inspect PATH: an object's flags, pose, children and
// every component with its fields, read through the field reflection.
#include <string>
#include <string_view>

namespace platform {

class Object;
class World;

// The dump of the object at a path ("Root/Child"); empty, after an error
// line, when there is no object there.
std::string inspectObject(World& world, std::string_view path);
std::string inspectObject(Object& object);

} // namespace platform
