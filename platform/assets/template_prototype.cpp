/*
 * Compiles a tree of live objects into flat arrays and stamps out copies from them without going
 * back to the source. fill records each object's settings and then has a Recorder visit each
 * component's fields, appending them to one shared value array; texts go to a side array, and
 * references inside the tree become indices. instantiate creates all objects and components first,
 * then an Applier visits the new components in the same order and reads the values back. The
 * format carries no field names, so both visitors must consume fields in exactly the same
 * sequence.
 */
#include "platform/assets/internal/template_prototype.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "platform/core/world.h"

namespace platform::assets_internal {

namespace {

using Value = TemplatePrototype::Value;

// Stores the raw bytes of x. The type is not recorded, so take must be called with the type that
// was put: a length or text position as std::size_t, a reference as Target. The copy through
// memcpy also avoids alignment and aliasing trouble.
template <class T> void put(Value& v, const T& x) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(v.bytes));
    std::memcpy(v.bytes, &x, sizeof(T));
}
template <class T> T take(const Value& v) {
    T x;
    std::memcpy(&x, v.bytes, sizeof(T));
    return x;
}

// Where a reference points: an index into the prototype's objects or components,
// none, or (under Outside::Keep) a target outside the tree.
struct Target {
    static constexpr std::int32_t kNone = -1, kOutside = -2;
    std::int32_t index;
    void* outside;
};

// Positions of the compiled objects or components, found by address.
template <class T> class IndexOf {
public:
    explicit IndexOf(std::size_t capacity) { pairs_.reserve(capacity); }
    std::size_t size() const { return pairs_.size(); }
    void add(const T* p) { pairs_.push_back({p, int(pairs_.size())}); }
    // Sorts by address for the binary search in find, while each pair keeps the position it was
    // added at. Call it after the last add and before the first find.
    void seal() {
        std::sort(pairs_.begin(), pairs_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    }
    // -1 when `p` is not among them.
    int find(const T* p) const {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), p,
                                   [](auto& pair, const T* q) { return pair.first < q; });
        return it != pairs_.end() && it->first == p ? it->second : -1;
    }

private:
    std::vector<std::pair<const T*, int>> pairs_;
};

template <class T> constexpr bool kBytes = std::is_trivially_copyable_v<T> && sizeof(T) <= 16;

// Compares exactly, so the slightest offset counts as a pose. instantiate skips the three setters
// for a default pose and relies on new objects starting out with it.
bool isDefaultPose(const Transform& t) {
    return t.localPosition() == Vec3(0, 0, 0) && t.localRotation() == identityRotation() &&
           t.localScale() == Vec3(1, 1, 1);
}

} // namespace

// Writes a component's fields out as values, in visit order.
class TemplatePrototype::Recorder : public FieldVisitor {
public:
    Recorder(TemplatePrototype& p, const IndexOf<Object>& objects, const IndexOf<Component>& components,
             Outside outside)
        : p_(p), objects_(objects), components_(components), outside_(outside) {}

    bool failed = false; // a reference leaves the tree under Outside::Refuse

    void visit(const char*, FieldRef f) override { record(f); }

private:
    void record(FieldRef f) {
        f.dispatch([&](auto&& field) { write(f.kind, field); });
    }

    Value& push(FieldKind kind) {
        p_.values_.push_back({kind, {}});
        return p_.values_.back();
    }
    std::size_t text(const std::string& s) {
        p_.texts_.push_back(s);
        return p_.texts_.size() - 1;
    }
    // Under Refuse a target outside the tree only raises the flag; recording runs on and fill
    // rejects the result afterwards. Under Keep the bare pointer is stored, so the target must
    // still be alive whenever a copy is made.
    template <class T> Target target(const IndexOf<T>& index, T* p) {
        if (!p) return {Target::kNone, nullptr};
        int i = index.find(p);
        if (i >= 0) return {i, nullptr};
        if (outside_ == Outside::Refuse) failed = true;
        return {Target::kOutside, p};
    }

    // Plain values are copied as bytes. A handle type below may be small enough to match as well,
    // but then its own non-template overload is preferred.
    template <class T>
    requires kBytes<T>
    void write(FieldKind kind, T& value) { put(push(kind), value); }
    // The two arguments may be evaluated in either order; that is harmless because text grows
    // texts_, not values_, so the reference from push stays valid.
    void write(FieldKind kind, std::string& s) { put(push(kind), text(s)); }
    void write(FieldKind kind, TemplateRef& t) { put(push(kind), text(t.name)); }
    void write(FieldKind kind, EnumField e) { put(push(kind), e.get()); }
    void write(FieldKind kind, Ref<Object>& r) { put(push(kind), target(objects_, r.get())); }
    void write(FieldKind kind, ComponentRefField r) { put(push(kind), target(components_, r.get())); }
    void write(FieldKind kind, ListField list) {
        std::size_t n = list.size();
        // The length is written before any element is recorded, since the next push may move the
        // array and leave this reference dangling. A list of three numbers takes four values: 3,
        // then the numbers.
        put(push(kind), n);
        for (std::size_t i = 0; i < n; ++i) record(list.element(i));
    }
    // A record adds no value of its own; its fields are recorded in line, and the Applier walks
    // into it the same way.
    void write(FieldKind, RecordField r) { r.visitFields(*this); }

    TemplatePrototype& p_;
    const IndexOf<Object>& objects_;
    const IndexOf<Component>& components_;
    Outside outside_;
};

// Writes recorded values into a new component, in the same visit order.
class TemplatePrototype::Applier : public FieldVisitor {
public:
    Applier(const TemplatePrototype& p, const Value* first, const Value* last, const std::vector<Object*>& o,
            const std::vector<Component*>& c)
        : p_(p), next_(first), end_(last), objects_(o), components_(c) {}

    // The class's fields are not the ones recorded.
    bool failed() const { return failed_ || next_ != end_; }

    void visit(const char*, FieldRef f) override { apply(f); }

private:
    void apply(FieldRef f) {
        f.dispatch([&](auto&& field) { read(f.kind, field); });
    }

    // Hands out the next value if its kind matches. The first mismatch or shortage sets failed_,
    // after which every pull returns null and the remaining fields are left alone. Values left
    // over at the end are caught by failed().
    const Value* pull(FieldKind kind) {
        if (failed_ || next_ == end_ || next_->kind != kind) {
            failed_ = true;
            return nullptr;
        }
        return next_++;
    }
    // The outside pointer was stored from a T*, so it must be cast back to the same T. Other
    // indices select from the newly made objects or components, and kNone becomes null.
    template <class T> T* resolve(Target t, const std::vector<T*>& made) const {
        if (t.index == Target::kOutside) return static_cast<T*>(t.outside);
        return t.index < 0 ? nullptr : made[std::size_t(t.index)];
    }

    template <class T>
    requires kBytes<T>
    void read(FieldKind kind, T& value) {
        if (const Value* v = pull(kind)) value = take<T>(*v);
    }
    void read(FieldKind kind, std::string& s) {
        if (const Value* v = pull(kind)) s = p_.texts_[take<std::size_t>(*v)];
    }
    void read(FieldKind kind, TemplateRef& t) {
        if (const Value* v = pull(kind)) t.name = p_.texts_[take<std::size_t>(*v)];
    }
    void read(FieldKind kind, EnumField e) {
        if (const Value* v = pull(kind)) e.set(take<int>(*v));
    }
    void read(FieldKind kind, Ref<Object>& r) {
        if (const Value* v = pull(kind)) r = Ref<Object>(resolve(take<Target>(*v), objects_));
    }
    void read(FieldKind kind, ComponentRefField r) {
        if (const Value* v = pull(kind))
            if (!r.set(resolve(take<Target>(*v), components_))) failed_ = true;
    }
    void read(FieldKind kind, ListField list) {
        const Value* v = pull(kind);
        if (!v) return;
        auto n = take<std::size_t>(*v);
        // Resized first so that the elements exist when they are visited; a list that refuses the
        // length fails the whole copy.
        if (!list.resize(n)) {
            failed_ = true;
            return;
        }
        for (std::size_t i = 0; i < n && !failed_; ++i) apply(list.element(i));
    }
    void read(FieldKind, RecordField r) { r.visitFields(*this); }

    const TemplatePrototype& p_;
    const Value* next_;
    const Value* end_;
    const std::vector<Object*>& objects_;
    const std::vector<Component*>& components_;
    bool failed_ = false;
};

// Takes objects in creation order and checks that replaying that order rebuilds the same tree. The
// first object is the root: its own parent is ignored and recorded as -1. Every later one needs a
// parent that comes before it in the list.
std::unique_ptr<TemplatePrototype> TemplatePrototype::compile(const std::vector<Object*>& objects,
                                                              Outside outside, std::string* failure) {
    auto fail = [&](std::string why) {
        if (failure) *failure = std::move(why);
        return nullptr;
    };
    if (objects.empty()) return fail("nothing to copy");
    IndexOf<Object> index(objects.size());
    for (Object* o : objects) index.add(o);
    index.seal();
    std::vector<Placed> placed;
    placed.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Transform& t = objects[i]->transform();
        int parent = -1;
        if (i > 0) {
            parent = t.parent() ? index.find(&t.parent()->object()) : -1;
            if (parent < 0 || std::size_t(parent) >= i)
                return fail(objects[i]->path() + ": not below an earlier object");
        }
        // Creating in this order must put each child at its place among its siblings.
        int previous = int(i);
        // With a parent at 0 and children at 1 and 2 this passes; children met as 2, 1 fail at 1
        // <= 2. A child missing from the list is found as -1 and fails too, so the list must hold
        // whole subtrees.
        for (Transform* child : t.children()) {
            int at = index.find(&child->object());
            if (at <= previous) return fail(objects[i]->path() + ": children out of creation order");
            previous = at;
        }
        placed.push_back({objects[i], parent});
    }
    auto p = std::make_unique<TemplatePrototype>();
    if (!p->fill(placed, outside, failure)) return nullptr;
    return p;
}

void TemplatePrototype::collect(Object& o, int parent, std::vector<Placed>& out) {
    int self = int(out.size());
    out.push_back({&o, parent});
    for (Transform* c : o.transform().children()) collect(c->object(), self, out);
}

// Needs none of the checks in compile, because collect lists each parent before its children and
// siblings in order. Refilling the same prototype reuses its arrays' capacity.
bool TemplatePrototype::compileTree(Object& root, TemplatePrototype& into, std::string& failure) {
    std::vector<Placed> objects;
    objects.reserve(into.objects_.capacity());
    collect(root, -1, objects);
    return into.fill(objects, Outside::Keep, &failure);
}

// Replaces the whole contents. After false the arrays are only partly filled and must not be
// instantiated.
bool TemplatePrototype::fill(const std::vector<Placed>& placed, Outside outside, std::string* failure) {
    objects_.clear();
    components_.clear();
    values_.clear();
    texts_.clear();
    auto fail = [&](std::string why) {
        if (failure) *failure = std::move(why);
        return false;
    };
    IndexOf<Object> objectIndex(placed.size());
    IndexOf<Component> componentIndex(components_.capacity());
    // All positions are gathered before any field is recorded, because a reference may point to a
    // later object. Components marked for destruction are skipped here and again below; both loops
    // must skip the same ones, or the indices would not match components_. A reference to a
    // skipped one counts as outside the tree.
    for (const Placed& e : placed) {
        objectIndex.add(e.object);
        for (auto& c : e.object->components())
            if (!c->isMarkedForDestroy()) componentIndex.add(c.get());
    }
    objectIndex.seal();
    componentIndex.seal();

    objects_.reserve(placed.size());
    components_.reserve(componentIndex.size());
    for (const Placed& e : placed) {
        Object& o = *e.object;
        Transform& t = o.transform();
        objects_.push_back({o.name(), o.tag(), e.parent, o.layer(), o.activeSelf(), !isDefaultPose(t),
                            t.localPosition(), t.localRotation(), t.localScale(), components_.size(), 0});
        for (auto& c : o.components()) {
            if (c->isMarkedForDestroy()) continue;
            const Component& component = *c;
            // typeid on a reference to the base yields the component's actual class, which is what
            // the registry is searched for.
            const ComponentRegistry::Entry* type = ComponentRegistry::find(typeid(component));
            if (!type) return fail(o.path() + ": cannot copy a component of a class that is not registered");
            // Each component owns a contiguous run of values. A number, a text and a list of two
            // numbers take 1 + 1 + 3 = 5, so the next component starts five further on.
            std::size_t first = values_.size();
            Recorder recorder(*this, objectIndex, componentIndex, outside);
            c->visitFields(recorder);
            if (recorder.failed) return fail(o.path() + ": a reference leaves the tree");
            components_.push_back({type, first, values_.size() - first});
            ++objects_.back().componentCount;
        }
    }
    return true;
}

// Returns the new root, or null with everything made so far discarded. `created` is only appended
// to on success.
Object* TemplatePrototype::instantiate(World& world, Transform* parent, std::vector<Object*>* created) const {
    World::ConstructionScope scope(world);
    std::vector<Object*> objects;
    std::vector<Component*> components;
    objects.reserve(objects_.size());
    components.reserve(components_.size());
    for (const ObjectEntry& e : objects_) {
        // Parents precede their children in objects_, so the index always names an object already
        // made.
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
        // Components are laid out object after object, so appending here keeps components[k] the
        // copy of components_[k]. The second loop and all component references depend on that.
        for (std::size_t k = e.firstComponent; k < e.firstComponent + e.componentCount; ++k) {
            auto made = components_[k].type->create();
            if (!made) {
                scope.discard();
                return nullptr;
            }
            components.push_back(o->addComponent(std::move(made)));
        }
    }
    // Fields are filled only now that every component exists, so references can point forwards,
    // backwards or in a circle.
    for (std::size_t k = 0; k < components_.size(); ++k) {
        const ComponentEntry& e = components_[k];
        const Value* first = values_.data() + e.firstValue;
        Applier applier(*this, first, first + e.valueCount, objects, components);
        components[k]->visitFields(applier);
        if (applier.failed()) {
            scope.discard();
            return nullptr;
        }
    }
    if (created) created->insert(created->end(), objects.begin(), objects.end());
    return objects.front();
}

} // namespace platform::assets_internal
