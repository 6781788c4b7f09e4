#pragma once
// Builds objects from scene and template JSON into a World. Every failure is
// an AssetError; the caller's construction scope throws the partial result away.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/asset_error.h"
#include "platform/assets/internal/json_fields.h"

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

// The parsed template of a name and the file label it came from.
struct TemplateAccess {
    static const Json* find(TemplateLibrary& library, std::string_view name, std::string& file);
};

class ObjectBuilder {
public:
    ObjectBuilder(World& world, TemplateLibrary* templates) : world_(world), templates_(templates) {}

    // A scene file: {"objects": [ ... ]}.
    void buildScene(const Json& scene, const std::string& file);
    // A fresh instance of a named template under `parent`.
    Object* buildTemplate(std::string_view name, Transform* parent);
    // Every object made from here on is appended to `out`, in creation order.
    void recordCreated(std::vector<Object*>* out) { created_ = out; }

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
    std::vector<Object*>* created_ = nullptr;
};

} // namespace platform::assets_internal
