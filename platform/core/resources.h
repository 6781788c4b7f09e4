#pragma once
// Object templates by resource name. The asset layer installs the provider
// that reads template files; tests may register templates built in code.
// A missing name is an error line naming it and yields null.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace platform {

class Object;
class Transform;
class World;

class TemplateProvider {
public:
    virtual ~TemplateProvider() = default;
    virtual bool has(std::string_view name) const = 0;
    // Builds a fresh copy of the template's object tree (under `parent` if
    // given) and returns its root, or null after writing an error line.
    virtual Object* build(World& world, std::string_view name, Transform* parent) = 0;
};

class Resources {
public:
    using Builder = std::function<Object*(World&, Transform* parent)>;

    static void setProvider(TemplateProvider* provider);
    static TemplateProvider* provider();
    // A template made in code; wins over the provider's template of that name.
    static void registerBuilder(std::string name, Builder builder);
    static void clearBuilders();

    static bool exists(std::string_view name);
    // A new instance at a world position and rotation, optionally under a
    // parent. Its active objects run their creation handlers before this
    // returns; inactive ones at their first activation.
    static Object* instantiate(std::string_view name, Vec3 position, Quat rotation,
                               Transform* parent = nullptr);
    static Object* instantiate(std::string_view name, Transform* parent = nullptr);
};

} // namespace platform
