#include "platform/assets/internal/template_prototype.h"

#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "platform/core/component_registry.h"
#include "platform/core/world.h"

namespace platform::assets_internal {

namespace {

using Value = TemplatePrototype::Value;

template <class T> void put(Value& v, const T& x) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(v.bytes));
    std::memcpy(v.bytes, &x, sizeof(T));
}
template <class T> T take(const Value& v) {
    T x;
    std::memcpy(&x, v.bytes, sizeof(T));
    return x;
}
template <class T> void putField(Value& v, FieldRef f) {
    put(v, *static_cast<const T*>(f.ptr));
}
template <class T> void takeField(const Value& v, FieldRef f) {
    *static_cast<T*>(f.ptr) = take<T>(v);
}

// Writes a component's fields out as values, references as indices into the tree.
struct Recorder : FieldVisitor {
    std::vector<Value>& out;
    const std::unordered_map<const Object*, int>& objectIndex;
    const std::unordered_map<const Component*, int>& componentIndex;
    bool failed = false;

    Recorder(std::vector<Value>& o, const std::unordered_map<const Object*, int>& oi,
             const std::unordered_map<const Component*, int>& ci)
        : out(o), objectIndex(oi), componentIndex(ci) {}

    void visit(const char*, FieldRef f) override { record(f); }

    template <class Map, class Key> int indexOf(const Map& map, Key* target) {
        if (!target) return -1;
        auto it = map.find(target);
        if (it == map.end()) {
            failed = true; // a reference leaving the tree
            return -1;
        }
        return it->second;
    }

    void record(FieldRef f) {
        if (f.kind == FieldKind::Record) {
            f.recordOps->visit(f.ptr, *this);
            return;
        }
        Value v{f.kind, {}, {}};
        switch (f.kind) {
        case FieldKind::Bool:
            putField<bool>(v, f);
            break;
        case FieldKind::Int:
            putField<int>(v, f);
            break;
        case FieldKind::Float:
            putField<float>(v, f);
            break;
        case FieldKind::String:
            v.text = *static_cast<const std::string*>(f.ptr);
            break;
        case FieldKind::Vec2:
            putField<Vec2>(v, f);
            break;
        case FieldKind::Vec3:
            putField<Vec3>(v, f);
            break;
        case FieldKind::Vec2i:
            putField<Vec2i>(v, f);
            break;
        case FieldKind::Vec3i:
            putField<Vec3i>(v, f);
            break;
        case FieldKind::Quat:
            putField<Quat>(v, f);
            break;
        case FieldKind::Color:
            putField<Color>(v, f);
            break;
        case FieldKind::TemplateRef:
            v.text = static_cast<const TemplateRef*>(f.ptr)->name;
            break;
        case FieldKind::Enum:
            put(v, f.enumInfo->get(f.ptr));
            break;
        case FieldKind::ObjectRef:
            put(v, indexOf(objectIndex, static_cast<const Ref<Object>*>(f.ptr)->get()));
            break;
        case FieldKind::ComponentRef:
            put(v, indexOf(componentIndex, f.componentOps->get(f.ptr)));
            break;
        case FieldKind::List:
        case FieldKind::Array: {
            std::size_t n = f.listOps->size(f.ptr);
            put(v, n);
            out.push_back(std::move(v));
            for (std::size_t i = 0; i < n; ++i) record(f.listOps->element(f.ptr, i));
            return;
        }
        case FieldKind::Record:
            break;
        }
        out.push_back(std::move(v));
    }
};

// Writes recorded values into a new component, in the same visit order.
struct Applier : FieldVisitor {
    const Value* next;
    const Value* end;
    const std::vector<Object*>& objects;
    const std::vector<Component*>& components;
    bool failed = false;

    Applier(const Value* first, const Value* last, const std::vector<Object*>& o,
            const std::vector<Component*>& c)
        : next(first), end(last), objects(o), components(c) {}

    void visit(const char*, FieldRef f) override { apply(f); }

    void apply(FieldRef f) {
        if (f.kind == FieldKind::Record) {
            f.recordOps->visit(f.ptr, *this);
            return;
        }
        // A class whose fields are not the ones recorded cannot be written from the prototype.
        if (failed || next == end || next->kind != f.kind) {
            failed = true;
            return;
        }
        const Value& v = *next++;
        switch (f.kind) {
        case FieldKind::Bool:
            return takeField<bool>(v, f);
        case FieldKind::Int:
            return takeField<int>(v, f);
        case FieldKind::Float:
            return takeField<float>(v, f);
        case FieldKind::String:
            *static_cast<std::string*>(f.ptr) = v.text;
            return;
        case FieldKind::Vec2:
            return takeField<Vec2>(v, f);
        case FieldKind::Vec3:
            return takeField<Vec3>(v, f);
        case FieldKind::Vec2i:
            return takeField<Vec2i>(v, f);
        case FieldKind::Vec3i:
            return takeField<Vec3i>(v, f);
        case FieldKind::Quat:
            return takeField<Quat>(v, f);
        case FieldKind::Color:
            return takeField<Color>(v, f);
        case FieldKind::TemplateRef:
            static_cast<TemplateRef*>(f.ptr)->name = v.text;
            return;
        case FieldKind::Enum:
            f.enumInfo->set(f.ptr, take<int>(v));
            return;
        case FieldKind::ObjectRef: {
            int i = take<int>(v);
            *static_cast<Ref<Object>*>(f.ptr) = Ref<Object>(i < 0 ? nullptr : objects[std::size_t(i)]);
            return;
        }
        case FieldKind::ComponentRef: {
            int i = take<int>(v);
            Component* target = i < 0 ? nullptr : components[std::size_t(i)];
            if (target && !f.componentOps->accepts(target)) {
                failed = true;
                return;
            }
            f.componentOps->set(f.ptr, target);
            return;
        }
        case FieldKind::List:
        case FieldKind::Array: {
            auto n = take<std::size_t>(v);
            if (!f.listOps->resize(f.ptr, n)) {
                failed = true;
                return;
            }
            for (std::size_t i = 0; i < n && !failed; ++i) apply(f.listOps->element(f.ptr, i));
            return;
        }
        case FieldKind::Record:
            return;
        }
    }
};

} // namespace

std::unique_ptr<TemplatePrototype> TemplatePrototype::compile(const std::vector<Object*>& created) {
    if (created.empty()) return nullptr;
    auto p = std::make_unique<TemplatePrototype>();
    std::unordered_map<const Object*, int> objectIndex;
    std::unordered_map<const Component*, int> componentIndex;
    int componentCount = 0;
    for (std::size_t i = 0; i < created.size(); ++i) {
        objectIndex.emplace(created[i], int(i));
        for (auto& c : created[i]->components()) componentIndex.emplace(c.get(), componentCount++);
    }
    p->objects_.reserve(created.size());
    p->components_.reserve(std::size_t(componentCount));
    for (std::size_t i = 0; i < created.size(); ++i) {
        Object& o = *created[i];
        Transform& t = o.transform();
        int parent = -1;
        if (i > 0) {
            auto it = t.parent() ? objectIndex.find(&t.parent()->object()) : objectIndex.end();
            if (it == objectIndex.end() || std::size_t(it->second) >= i) return nullptr;
            parent = it->second;
            // Creating in this order must put each child at its place among its siblings.
            const auto& siblings = t.parent()->children();
            for (Transform* s : siblings) {
                auto si = objectIndex.find(&s->object());
                if (si == objectIndex.end()) return nullptr;
                if (s == &t) break;
                if (std::size_t(si->second) > i) return nullptr;
            }
        }
        bool posed = t.localPosition() != Vec3(0, 0, 0) || t.localRotation() != identityRotation() ||
                     t.localScale() != Vec3(1, 1, 1);
        p->objects_.push_back({o.name(), o.tag(), parent, o.layer(), o.activeSelf(), posed, t.localPosition(),
                               t.localRotation(), t.localScale(), p->components_.size(),
                               o.components().size()});
        for (auto& c : o.components()) {
            std::string_view type = c->typeName();
            if (type.empty() || c->isMarkedForDestroy()) return nullptr;
            std::size_t first = p->values_.size();
            Recorder recorder(p->values_, objectIndex, componentIndex);
            c->visitFields(recorder);
            if (recorder.failed) return nullptr;
            p->components_.push_back({std::string(type), first, p->values_.size() - first});
        }
    }
    return p;
}

Object* TemplatePrototype::instantiate(World& world, Transform* parent) const {
    World::ConstructionScope scope(world);
    std::vector<Object*> objects;
    std::vector<Component*> components;
    objects.reserve(objects_.size());
    components.reserve(components_.size());
    for (const ObjectEntry& e : objects_) {
        Transform* under = e.parent < 0 ? parent : &objects[std::size_t(e.parent)]->transform();
        Object* o = world.createObject(e.name, under);
        objects.push_back(o);
        if (o->layer() != e.layer) o->setLayer(e.layer);
        if (o->tag() != e.tag) o->setTag(e.tag);
        if (e.posed) {
            Transform& t = o->transform();
            t.setLocalPosition(e.position);
            t.setLocalRotation(e.rotation);
            t.setLocalScale(e.scale);
        }
        if (!e.active) o->setActive(false);
        for (std::size_t k = e.firstComponent; k < e.firstComponent + e.componentCount; ++k) {
            auto made = ComponentRegistry::create(components_[k].type);
            if (!made) {
                scope.discard();
                return nullptr;
            }
            components.push_back(o->addComponent(std::move(made)));
        }
    }
    for (std::size_t k = 0; k < components_.size(); ++k) {
        const ComponentEntry& e = components_[k];
        const Value* first = values_.data() + e.firstValue;
        Applier applier(first, first + e.valueCount, objects, components);
        components[k]->visitFields(applier);
        if (applier.failed || applier.next != applier.end) {
            scope.discard();
            return nullptr;
        }
    }
    return objects.front();
}

} // namespace platform::assets_internal
