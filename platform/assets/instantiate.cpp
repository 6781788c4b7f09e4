#include "platform/assets/instantiate.h"

#include <algorithm>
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

// Source-to-copy pairs, sorted by source once every copy exists, for remapping references.
template <class T> class CopyMap {
public:
    void reserve(std::size_t n) { pairs_.reserve(n); }
    void add(const T* source, T* copy) { pairs_.push_back({source, copy}); }
    void seal() {
        std::sort(pairs_.begin(), pairs_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    }
    // The copy of `source`, or `source` itself when it lies outside the copied tree.
    T* remap(T* source) const {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), source,
                                   [](auto& p, const T* s) { return p.first < s; });
        return it != pairs_.end() && it->first == source ? it->second : source;
    }

private:
    std::vector<std::pair<const T*, T*>> pairs_;
};

class TreeCopier {
public:
    explicit TreeCopier(World& world) : world_(world) {
        objects_.reserve(32);
        components_.reserve(64);
        pairs_.reserve(64);
        scratch_.fields.reserve(64);
    }

    // Objects and components first, so that every reference target exists before fields are copied.
    Object* copyObjects(Object& src, Transform* parent) {
        Object* dst = world_.createObject(src.name(), parent);
        if (!rootCopy_) rootCopy_ = dst;
        dst->setLayer(src.layer());
        if (dst->tag() != src.tag()) dst->setTag(src.tag());
        Transform& s = src.transform();
        Transform& d = dst->transform();
        // A new object already has the default pose; only a different one is written.
        if (s.localPosition() != Vec3(0, 0, 0)) d.setLocalPosition(s.localPosition());
        if (s.localRotation() != identityRotation()) d.setLocalRotation(s.localRotation());
        if (s.localScale() != Vec3(1, 1, 1)) d.setLocalScale(s.localScale());
        if (!src.activeSelf()) dst->setActive(false);
        objects_.add(&src, dst);
        for (auto& c : src.components()) {
            if (c->isMarkedForDestroy()) continue;
            auto made = ComponentRegistry::create(c->typeName());
            if (!made) {
                failure_ = src.path() + ": cannot copy a component of a class that is not registered";
                return nullptr;
            }
            Component* copy = dst->addComponent(std::move(made));
            components_.add(c.get(), copy);
            pairs_.push_back({c.get(), copy});
        }
        // A copy placed inside its own source is not copied again. Only the root copy can sit
        // there (every other copy hangs below it), and the list only grows past it, so it is
        // walked by index rather than copied.
        for (std::size_t i = 0; i < s.children().size(); ++i) {
            Object& child = s.children()[i]->object();
            if (&child != rootCopy_ && !copyObjects(child, &d)) return nullptr;
        }
        return dst;
    }

    void copyFields() {
        objects_.seal();
        components_.seal();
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
            *static_cast<Ref<Object>*>(d.ptr) = Ref<Object>(target ? objects_.remap(target) : nullptr);
            return;
        }
        case FieldKind::ComponentRef: {
            Component* target = s.componentOps->get(s.ptr);
            d.componentOps->set(d.ptr, target ? components_.remap(target) : nullptr);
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
    CopyMap<Object> objects_;
    CopyMap<Component> components_;
    Object* rootCopy_ = nullptr;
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
