#include "platform/assets/instantiate.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/console.h"
#include "platform/core/world.h"

namespace platform {

namespace {

struct FieldList : FieldVisitor {
    std::vector<FieldRef> fields;
    void visit(const char*, FieldRef f) override { fields.push_back(f); }
};

class TreeCopier {
  public:
    explicit TreeCopier(World& world) : world_(world) {
        objects_.reserve(32);
        copies_.reserve(32);
        components_.reserve(64);
        scratch_.fields.reserve(64);
    }

    // Objects and components first, so that every reference target exists before fields are copied.
    Object* copyObjects(Object& src, Transform* parent) {
        Object* dst = world_.createObject(src.name(), parent);
        dst->setLayer(src.layer());
        dst->setTag(src.tag());
        Transform& s = src.transform();
        Transform& d = dst->transform();
        d.setLocalPosition(s.localPosition());
        d.setLocalRotation(s.localRotation());
        d.setLocalScale(s.localScale());
        if (!src.activeSelf()) dst->setActive(false);
        objects_[&src] = dst;
        copies_.insert(dst);
        for (auto& c : src.components()) {
            if (c->isMarkedForDestroy()) continue;
            auto made = ComponentRegistry::create(c->typeName());
            if (!made) {
                failure_ = src.path() + ": cannot copy a component of a class that is not registered";
                return nullptr;
            }
            Component* copy = dst->addComponent(std::move(made));
            components_[c.get()] = copy;
            pairs_.push_back({c.get(), copy});
        }
        // A copy placed inside its own source is not copied again.
        const std::vector<Transform*> children = s.children();
        for (Transform* child : children)
            if (!copies_.count(&child->object()) && !copyObjects(child->object(), &d)) return nullptr;
        return dst;
    }

    void copyFields() {
        for (auto& pair : pairs_) {
            Component* src = pair.first;
            Component* dst = pair.second;
            copyRecord([src](FieldVisitor& v) { src->visitFields(v); },
                       [dst](FieldVisitor& v) { dst->visitFields(v); });
        }
    }

    const std::string& failure() const { return failure_; }

  private:
    // Both field lists go onto one scratch stack, so copying allocates nothing once it has grown.
    template <class A, class B> void copyRecord(A&& visitSrc, B&& visitDst) {
        std::size_t start = scratch_.fields.size();
        visitSrc(scratch_);
        std::size_t mid = scratch_.fields.size();
        visitDst(scratch_);
        std::size_t n = std::min(mid - start, scratch_.fields.size() - mid);
        for (std::size_t i = 0; i < n; ++i) copyField(scratch_.fields[mid + i], scratch_.fields[start + i]);
        scratch_.fields.resize(start);
    }

    template <class T> static void assign(FieldRef d, FieldRef s) {
        *static_cast<T*>(d.ptr) = *static_cast<T*>(s.ptr);
    }

    void copyField(FieldRef d, FieldRef s) {
        switch (s.kind) {
        case FieldKind::Bool:
            return assign<bool>(d, s);
        case FieldKind::Int:
            return assign<int>(d, s);
        case FieldKind::Float:
            return assign<float>(d, s);
        case FieldKind::String:
            return assign<std::string>(d, s);
        case FieldKind::Vec2:
            return assign<Vec2>(d, s);
        case FieldKind::Vec3:
            return assign<Vec3>(d, s);
        case FieldKind::Vec2i:
            return assign<Vec2i>(d, s);
        case FieldKind::Vec3i:
            return assign<Vec3i>(d, s);
        case FieldKind::Quat:
            return assign<Quat>(d, s);
        case FieldKind::Color:
            return assign<Color>(d, s);
        case FieldKind::TemplateRef:
            return assign<TemplateRef>(d, s);
        case FieldKind::Enum:
            d.enumInfo->set(d.ptr, s.enumInfo->get(s.ptr));
            return;
        case FieldKind::ObjectRef: {
            Object* target = static_cast<Ref<Object>*>(s.ptr)->get();
            if (auto it = objects_.find(target); it != objects_.end()) target = it->second;
            *static_cast<Ref<Object>*>(d.ptr) = Ref<Object>(target);
            return;
        }
        case FieldKind::ComponentRef: {
            Component* target = s.componentOps->get(s.ptr);
            if (auto it = components_.find(target); it != components_.end()) target = it->second;
            d.componentOps->set(d.ptr, target);
            return;
        }
        case FieldKind::List:
        case FieldKind::Array: {
            std::size_t n = s.listOps->size(s.ptr);
            d.listOps->resize(d.ptr, n);
            for (std::size_t i = 0; i < n; ++i)
                copyField(d.listOps->element(d.ptr, i), s.listOps->element(s.ptr, i));
            return;
        }
        case FieldKind::Record:
            copyRecord([&](FieldVisitor& v) { s.recordOps->visit(s.ptr, v); },
                       [&](FieldVisitor& v) { d.recordOps->visit(d.ptr, v); });
            return;
        }
    }

    World& world_;
    std::unordered_map<const Object*, Object*> objects_;
    std::unordered_map<const Component*, Component*> components_;
    std::unordered_set<const Object*> copies_;
    std::vector<std::pair<Component*, Component*>> pairs_;
    FieldList scratch_;
    std::string failure_;
};

Object* copyTree(Object& source, Transform* parent, const Vec3* position, const Quat* rotation) {
    World& world = source.world();
    World::ConstructionScope scope(world);
    TreeCopier copier(world);
    Object* root = copier.copyObjects(source, parent);
    if (!root) {
        Console::error(copier.failure());
        scope.discard();
        return nullptr;
    }
    copier.copyFields();
    if (position) root->transform().setPositionAndRotation(*position, *rotation);
    return root;
}

} // namespace

Object* instantiate(Object& source, Vec3 position, Quat rotation, Transform* parent) {
    return copyTree(source, parent, &position, &rotation);
}

Object* instantiate(Object& source, Transform* parent) {
    return copyTree(source, parent, nullptr, nullptr);
}

} // namespace platform
