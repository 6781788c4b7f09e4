/*
 * Builds live objects in a world from parsed scene and template JSON. buildObject creates one
 * object, fills its fields and components and recurses into its children; an entry with a
 * "template" key goes to buildInstance instead, which gets the root from instanceRoot and lays the
 * entry's own values over it. References are collected in a Scope while fields are read and set by
 * resolve once the scope's objects all exist. A scene has one scope and a template body built from
 * JSON has its own, so ids do not cross between them. Errors leave as AssetError, and removing
 * what was already built is left to the caller.
 */
#include "platform/assets/internal/object_builder.h"

#include <algorithm>
#include <utility>

#include "platform/assets/template_library.h"
#include "platform/core/component_registry.h"
#include "platform/core/layers.h"
#include "platform/core/world.h"

namespace platform::assets_internal {

namespace {

// Deeper nesting than this is certainly a broken file, and would only eat the stack.
constexpr int kMaxDepth = 200;

bool oneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A top-level object has an empty parent path, so its path starts without a slash.
std::string joinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

void checkKeys(const Json& j, std::initializer_list<std::string_view> keys, const std::string& file,
               const std::string& path) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!oneOf(it.key(), keys)) throw AssetError(file, path, it.key(), "unknown object field");
}

template <class T>
T readValue(const Json& j, const std::string& file, const std::string& path, const char* field) {
    // Reads one value through the same field reader that components use, by treating a local as a
    // field. FieldError knows neither file nor object, so both are added here. References would
    // land in `none` and be lost, so T must be a plain value type.
    T value{};
    std::vector<PendingRef> none;
    try {
        readField(makeFieldRef(value), j, FieldPath{nullptr, field}, none);
    } catch (const FieldError& e) {
        throw AssetError(file, path, e.field, e.message);
    }
    return value;
}

// An object's name or id: one path part.
std::string readPathPart(const Json& j, const std::string& file, const std::string& path, const char* field,
                         const char* what) {
    // The slash separates the parts of object paths and of reference targets, so a name or id
    // holding one could not be found again.
    auto part = readValue<std::string>(j, file, path, field);
    if (part.empty() || part.find('/') != std::string::npos)
        throw AssetError(file, path, field, std::string(what) + " must be non-empty and may not contain '/'");
    return part;
}

std::string readName(const Json& j, const std::string& file, const std::string& path) {
    return readPathPart(j, file, path, "name", "a name");
}

} // namespace

// A missing "objects" key is an empty scene. resolve runs after the whole list is built, so an
// object may refer to one that comes later in the file.
void ObjectBuilder::buildScene(const Json& scene, const std::string& file) {
    if (!scene.is_object())
        throw AssetError(file, "-", "-", "a scene file holds an object {\"objects\": [...]}");
    checkKeys(scene, {"objects"}, file, "-");
    Scope scope{file, {}, {}};
    auto it = scene.find("objects");
    if (it != scene.end()) {
        if (!it->is_array()) throw AssetError(file, "-", "objects", "expected an array of objects");
        for (const Json& o : *it) buildObject(o, nullptr, scope, "", 0);
    }
    resolve(scope);
}

// No file asked for this instance, so errors about the request itself carry "-" for file and path.
// References inside the template are already set on return.
Object* ObjectBuilder::buildTemplate(std::string_view name, Transform* parent) {
    return instanceRoot(name, parent, "-", "-", 0);
}

Object* ObjectBuilder::buildObject(const Json& j, Transform* parent, Scope& scope,
                                   const std::string& parentPath, int depth) {
    // Tested before anything is created at this level; depth 200 still passes. Template bodies
    // continue the count of the object that uses them, so nesting through templates is bounded as
    // well.
    if (depth > kMaxDepth) throw AssetError(scope.file, parentPath, "children", "objects nested too deep");
    // instanceRoot reads this high-water mark afterwards to learn how many levels a template
    // takes.
    deepest_ = std::max(deepest_, depth);
    if (!j.is_object())
        throw AssetError(scope.file, parentPath, "children", "expected an object, got " + j.dump());
    std::string name = "Object";
    // The name is settled first because the path in later error messages is made from it. A
    // "template" value of another kind is passed over here and left to buildInstance.
    if (auto t = j.find("template");
        t != j.end() && t->is_string() && !t->get_ref<const std::string&>().empty())
        name = t->get<std::string>(); // an instance is named after its template unless it says otherwise
    // The name is not known while it is being read, so "?" stands for it in an error path.
    if (auto it = j.find("name"); it != j.end()) name = readName(*it, scope.file, joinPath(parentPath, "?"));
    std::string path = joinPath(parentPath, name);
    // Must come before createObject: instanceRoot supplies the object, and creating one here too
    // would leave an extra.
    if (j.contains("template")) return buildInstance(j, parent, scope, path, depth);

    Object* o = world_.createObject(name, parent);
    // Recorded only while a template is being built, and before the children are, so a parent
    // stands ahead of its children in created_.
    if (!templateStack_.empty()) created_.push_back(o);
    applyObjectFields(*o, j, scope, path, {"components", "children"});
    if (auto it = j.find("components"); it != j.end()) applyComponents(*o, *it, scope, path, false);
    if (auto it = j.find("children"); it != j.end()) addChildren(*o, *it, scope, path, depth);
    return o;
}

Object* ObjectBuilder::instanceRoot(std::string_view name, Transform* parent, const std::string& file,
                                    const std::string& path, int depth) {
    if (!templates_)
        throw AssetError(file, path, "template", "no template named \"" + std::string(name) + "\"");
    // The stack holds the templates being built at this moment. With A and B on it, asking for A
    // again gives "A -> B -> A"; without the test the two would build each other until the depth
    // limit.
    if (std::find(templateStack_.begin(), templateStack_.end(), name) != templateStack_.end()) {
        std::string chain;
        for (auto& t : templateStack_) chain += t + " -> ";
        throw AssetError(file, path, "template", "cycle of template instances: " + chain + std::string(name));
    }
    // After its first instance, a template is made from its prototype.
    if (const CompiledTemplate* compiled = TemplateAccess::compiled(*templates_, name);
        compiled && depth + compiled->depth <= kMaxDepth) {
        // Inside another template the copies are added to created_, since they belong to the outer
        // template's objects too. A null result falls through to building from the JSON, as does a
        // prototype that would pass kMaxDepth: at depth 198 a three-level template reaches 201,
        // and buildObject then reports the error at the object concerned.
        if (Object* root = compiled->prototype->instantiate(world_, parent,
                                                            templateStack_.empty() ? nullptr : &created_)) {
            deepest_ = std::max(deepest_, depth + compiled->depth);
            return root;
        }
    }
    std::string templateFile;
    const Json* body = TemplateAccess::find(*templates_, name, templateFile);
    if (!body) throw AssetError(file, path, "template", "no template named \"" + std::string(name) + "\"");

    // created_ and deepest_ are shared with the enclosing templates. `first` marks where this
    // template's objects begin, and deepest_ restarts at depth so that it measures this template
    // alone; the outer value is merged back below.
    templateStack_.emplace_back(name);
    std::size_t first = created_.size();
    int outerDeepest = std::exchange(deepest_, depth);
    Scope inner{templateFile, {}, {}};
    Object* root = buildObject(*body, parent, inner, "", depth + 1);
    // Needs the body complete, and must precede compile so that the prototype is made from objects
    // whose references are set.
    resolve(inner);
    templateStack_.pop_back();
    // Compiled before anything else touches the instance: the prototype holds the values as read.
    std::vector<Object*> made(created_.begin() + long(first), created_.end());
    // compile may return nothing; then no prototype is kept here and a later instance can be built
    // from the JSON again. The stored depth is relative: an instance at depth 2 whose deepest
    // object is at 4 takes 2 levels.
    if (!made.empty() && made.front() == root)
        if (auto prototype = TemplatePrototype::compile(made, TemplatePrototype::Outside::Refuse))
            TemplateAccess::keep(*templates_, name, {std::move(prototype), deepest_ - depth});
    // Nested templates leave their entries in place, because the outer template still needs them
    // for its own prototype.
    if (templateStack_.empty()) created_.clear();
    deepest_ = std::max(outerDeepest, deepest_);
    return root;
}

Object* ObjectBuilder::buildInstance(const Json& j, Transform* parent, Scope& scope, const std::string& path,
                                     int depth) {
    // Values written on the instance are read in the user's scope, so their references look up ids
    // of the using file, not those inside the template. Overrides are applied before the
    // instance's own children are added, so their paths are looked up among the template's
    // objects.
    auto name = readValue<std::string>(j["template"], scope.file, path, "template");
    Object* root = instanceRoot(name, parent, scope.file, path, depth);
    // The instance's own values win over the template's.
    applyObjectFields(*root, j, scope, path, {"template", "components", "children", "overrides"});
    if (auto it = j.find("components"); it != j.end()) applyComponents(*root, *it, scope, path, true);
    if (auto it = j.find("overrides"); it != j.end()) applyOverrides(*root, *it, scope, path, depth);
    if (auto it = j.find("children"); it != j.end()) addChildren(*root, *it, scope, path, depth);
    return root;
}

// `keys` lists what the caller handles itself; a key in neither set is an error. An override
// passes only "components" and "children", so "template" or "overrides" inside one is refused.
void ObjectBuilder::applyObjectFields(Object& o, const Json& j, Scope& scope, const std::string& path,
                                      std::initializer_list<std::string_view> keys) {
    // One pass over the keys: each object key is applied, the caller's own keys are left to it.
    const std::string& file = scope.file;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "name") {
            o.setName(readName(v, file, path));
        } else if (key == "position") {
            o.transform().setLocalPosition(readValue<Vec3>(v, file, path, "position"));
        } else if (key == "rotation") {
            o.transform().setLocalRotation(readValue<Quat>(v, file, path, "rotation"));
        } else if (key == "scale") {
            o.transform().setLocalScale(readValue<Vec3>(v, file, path, "scale"));
        } else if (key == "id") {
            auto id = readPathPart(v, file, path, "id", "an id");
            // emplace leaves the first holder of an id in place and reports the clash. The same id
            // in a template body does not clash, as that has another scope.
            if (!scope.ids.emplace(id, &o).second)
                throw AssetError(file, path, "id", "duplicate object id \"" + id + "\"");
        } else if (key == "layer") {
            auto layer = readValue<std::string>(v, file, path, "layer");
            int index = layerFromName(layer);
            if (index < 0) throw AssetError(file, path, "layer", "unknown layer \"" + layer + "\"");
            o.setLayer(index);
        } else if (key == "tag") {
            o.setTag(readValue<std::string>(v, file, path, "tag"));
        } else if (key == "active") {
            o.setActive(readValue<bool>(v, file, path, "active"));
        } else if (!oneOf(key, keys)) {
            throw AssetError(file, path, key, "unknown object field");
        }
    }
}

// With mergeByType false each entry adds a component, even if the type occurs twice. With true,
// entries first change the components already there.
void ObjectBuilder::applyComponents(Object& o, const Json& list, Scope& scope, const std::string& path,
                                    bool mergeByType) {
    if (!list.is_array()) throw AssetError(scope.file, path, "components", "expected an array of components");
    std::unordered_map<std::string, int> seen; // occurrences of each type so far, for merging
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        auto where = [i] { return "components[" + std::to_string(i) + "]"; };
        auto typeIt = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || typeIt == entry.end() || !typeIt->is_string())
            throw AssetError(scope.file, path, where(), "expected {\"type\": \"ComponentName\", ...fields}");
        const std::string& type = typeIt->get_ref<const std::string&>();
        Component* target = nullptr;
        if (mergeByType) {
            // The n-th entry of a type changes the n-th component of that type, if the template has one.
            int wanted = seen[type]++;
            // wanted goes down only on a matching type. Two entries of type T get 0 and 1: the
            // first stops at the first T, the second passes it and takes the next. If the object
            // has just one T, the second entry finds no target and a new component is added.
            for (auto& c : o.components())
                if (c->typeName() == type && wanted-- == 0) {
                    target = c.get();
                    break;
                }
        }
        if (!target) {
            auto made = ComponentRegistry::create(type);
            if (!made) throw AssetError(scope.file, path, where(), "unknown component type \"" + type + "\"");
            target = o.addComponent(std::move(made));
        }
        // The field reader appends references without knowing the object. The ones added from this
        // index on get the path below, which resolve needs for its messages.
        std::size_t firstRef = scope.refs.size();
        const FieldPath typePath{nullptr, type};
        try {
            readFields([&](FieldVisitor& v) { target->visitFields(v); }, entry, &typePath, scope.refs,
                       {"type"});
        } catch (const FieldError& e) {
            throw AssetError(scope.file, path, e.field, e.message);
        }
        for (std::size_t r = firstRef; r < scope.refs.size(); ++r) scope.refs[r].objectPath = path;
    }
}

void ObjectBuilder::addChildren(Object& o, const Json& list, Scope& scope, const std::string& path,
                                int depth) {
    if (!list.is_array()) throw AssetError(scope.file, path, "children", "expected an array of objects");
    for (const Json& child : list) buildObject(child, &o.transform(), scope, path, depth + 1);
}

void ObjectBuilder::applyOverrides(Object& root, const Json& overrides, Scope& scope, const std::string& path,
                                   int depth) {
    if (!overrides.is_object())
        throw AssetError(scope.file, path, "overrides", "expected {\"Child/Path\": {...}, ...}");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        std::string childPath = joinPath(path, it.key());
        // An empty key is refused instead of meaning the root; values for the root are written on
        // the instance itself.
        Transform* t = it.key().empty() ? nullptr : root.transform().find(it.key());
        if (!t)
            throw AssetError(scope.file, path, "overrides", "no child \"" + it.key() + "\" in the template");
        const Json& j = it.value();
        if (!j.is_object()) throw AssetError(scope.file, childPath, "overrides", "expected an object");
        Object& o = t->object();
        applyObjectFields(o, j, scope, childPath, {"components", "children"});
        if (auto c = j.find("components"); c != j.end()) applyComponents(o, *c, scope, childPath, true);
        if (auto c = j.find("children"); c != j.end()) addChildren(o, *c, scope, childPath, depth + 1);
    }
}

// A target is an id, optionally followed by a path below that object: "door/Frame/Handle" looks up
// the id "door", then finds "Frame/Handle" under it. Without a slash the whole target is the id.
void ObjectBuilder::resolve(Scope& scope) {
    for (PendingRef& r : scope.refs) {
        std::string_view target = r.target;
        auto slash = target.find('/');
        std::string head(target.substr(0, slash));
        auto it = scope.ids.find(head);
        if (it == scope.ids.end())
            throw AssetError(scope.file, r.objectPath, r.fieldPath,
                             "reference to nothing: no object with id \"" + head + "\"");
        Object* o = it->second;
        if (slash != std::string_view::npos) {
            Transform* t = o->transform().find(target.substr(slash + 1));
            if (!t)
                throw AssetError(scope.file, r.objectPath, r.fieldPath,
                                 "reference to nothing: no object \"" + r.target + "\"");
            o = &t->object();
        }
        if (r.field.kind == FieldKind::ObjectRef) {
            r.field.as<Ref<Object>>() = Ref<Object>(o);
            continue;
        }
        // The reference names an object, not a component, so the first component the field accepts
        // is taken. With several that fit, their order on the object decides.
        auto field = r.field.as<ComponentRefField>();
        Component* found = nullptr;
        for (auto& c : o->components())
            if (field.accepts(c.get())) {
                found = c.get();
                break;
            }
        if (!found) {
            std::string type(ComponentRegistry::nameOf(field.type()));
            throw AssetError(scope.file, r.objectPath, r.fieldPath,
                             "reference to nothing: object \"" + r.target + "\" has no component" +
                                 (type.empty() ? " of the field's type" : " " + type));
        }
        field.set(found);
    }
    // The references are settled; clearing keeps a second call from setting them again.
    scope.refs.clear();
}

} // namespace platform::assets_internal
