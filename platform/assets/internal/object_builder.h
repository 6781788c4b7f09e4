#pragma once
// Builds objects from scene and template JSON into a World. Every failure is
// an AssetError; the caller's construction scope throws the partial result away.
// A template is read from JSON for its first instance only: that instance is
// compiled into a TemplatePrototype kept by the library, and every later
// instance, by name or in a scene, is made from it.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/asset_error.h"
#include "platform/assets/internal/json_fields.h"
#include "platform/assets/internal/template_prototype.h"

namespace platform {
class Object;
class Transform;
class World;
class TemplateLibrary;
} // namespace platform

namespace platform::assets_internal {

// Parses JSON text (through parseJsonText); a fault is an AssetError with its line and column.
Json parseJson(std::string_view text, const std::string& file);
// Whole file into `out`; false with `why` when it cannot be read (see readJsonFile).
bool readTextFile(const std::string& path, std::string& out, std::string& why);

// A template compiled from its first instance, and how deep the builder nested to make that
// instance (so that a deeper place still gets the JSON build's "nested too deep").
struct CompiledTemplate {
    std::unique_ptr<TemplatePrototype> prototype;
    int depth = 0;
};

// What the builder keeps in a template library.
struct TemplateAccess {
    // The parsed template of a name and the file label it came from.
    static const Json* find(TemplateLibrary& library, std::string_view name, std::string& file);
    // The compiled template of a name; null before its first instance.
    static const CompiledTemplate* compiled(TemplateLibrary& library, std::string_view name);
    static void keep(TemplateLibrary& library, std::string_view name, CompiledTemplate compiled);
};

class ObjectBuilder {
public:
    ObjectBuilder(World& world, TemplateLibrary* templates) : world_(world), templates_(templates) {}

    // A scene file: {"objects": [ ... ]}.
    void buildScene(const Json& scene, const std::string& file);
    // A fresh instance of a named template under `parent`.
    Object* buildTemplate(std::string_view name, Transform* parent);

private:
    // Object ids and waiting references of one file (a scene, or one template instance).
    struct Scope {
        std::string file;
        std::unordered_map<std::string, Object*> ids;
        std::vector<PendingRef> refs;
    };

    Object* buildObject(const Json& j, Transform* parent, Scope& scope, const std::string& parentPath,
                        int depth);
    Object* buildInstance(const Json& j, Transform* parent, Scope& scope, const std::string& path, int depth);
    Object* instanceRoot(std::string_view name, Transform* parent, const std::string& file,
                         const std::string& path, int depth);
    // Applies the object keys of `j`; `keys` are the other keys the caller handles.
    void applyObjectFields(Object& o, const Json& j, Scope& scope, const std::string& path,
                           std::initializer_list<std::string_view> keys);
    void applyComponents(Object& o, const Json& list, Scope& scope, const std::string& path,
                         bool mergeByType);
    void addChildren(Object& o, const Json& list, Scope& scope, const std::string& path, int depth);
    void applyOverrides(Object& root, const Json& overrides, Scope& scope, const std::string& path,
                        int depth);
    void resolve(Scope& scope);

    World& world_;
    TemplateLibrary* templates_;
    std::vector<std::string> templateStack_;
    // While a template is read from JSON: every object made, in creation order, for its prototype.
    std::vector<Object*> created_;
    int deepest_ = 0; // the deepest nesting reached so far
};

} // namespace platform::assets_internal
