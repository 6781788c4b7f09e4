/*
 * Stores a local pose per node and derives the world pose from it on demand. Setters write local
 * values and call markDirty, which flags the whole subtree; world getters call refresh, which
 * reads the parent through its own getters and so works up to the nearest clean ancestor.
 * World-space setters convert into the parent's frame first, since only local values are stored
 * for good. Reparenting also keeps the World's root list in step with the parent links.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/internal/world_access.h"
#include "platform/core/object.h"

namespace platform {

void Transform::markDirty() {
    ++changeStamp_;
    if (dirty_) {
        // Descendants of a dirty transform are dirty already; still bump their stamps.
        for (Transform* c : children_) c->markDirty();
        return;
    }
    dirty_ = true;
    for (Transform* c : children_) c->markDirty();
}

// Reading the parent through its getters cleans it first, so a transform never becomes clean below
// a dirty parent.
void Transform::refresh() const {
    if (!dirty_) return;
    if (parent_) {
        Quat pr = parent_->rotation();
        Vec3 ps = parent_->lossyScale();
        // Scale, then rotate, then translate: under an unrotated parent at (10,0,0) with scale 2,
        // local (1,0,0) lands at (12,0,0).
        worldPosition_ = parent_->position() + pr * (ps * localPosition_);
        worldRotation_ = glm::normalize(pr * localRotation_);
        worldScale_ = ps * localScale_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markDirty();
}

Vec3 Transform::position() const {
    refresh();
    return worldPosition_;
}
Quat Transform::rotation() const {
    refresh();
    return worldRotation_;
}
Vec3 Transform::lossyScale() const {
    refresh();
    return worldScale_;
}

// An axis with a zero divisor gives 0 instead of infinity or NaN, as nothing can be recovered
// through a flattened axis.
static Vec3 safeDivide(Vec3 v, Vec3 s) {
    return {s.x != 0 ? v.x / s.x : 0.0f, s.y != 0 ? v.y / s.y : 0.0f, s.z != 0 ? v.z / s.z : 0.0f};
}

// Undoes the steps of refresh in reverse: subtract the parent's position, turn back, divide by its
// scale. World (12,0,0) under an unrotated parent at (10,0,0) with scale 2 is stored as (1,0,0).
void Transform::setPosition(Vec3 p) {
    if (parent_) {
        localPosition_ =
            safeDivide(glm::inverse(parent_->rotation()) * (p - parent_->position()), parent_->lossyScale());
    } else {
        localPosition_ = p;
    }
    markDirty();
}

void Transform::setRotation(Quat q) {
    q = glm::normalize(q);
    // The inverse goes on the left because refresh computes parent * local.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    markDirty();
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::lookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 d = worldPoint - position();
    // A point this close gives no usable direction, so the rotation stays.
    if (glm::length(d) < 1e-6f) return;
    setRotation(lookRotation(d, worldUp));
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * (lossyScale() * local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return safeDivide(glm::inverse(rotation()) * (world - position()), lossyScale());
}

Mat4 Transform::localToWorld() const {
    Mat4 m = glm::mat4_cast(rotation());
    Vec3 s = lossyScale();
    // Each of the first three columns is a rotated axis stretched by its scale, and the fourth is
    // the translation, so the matrix agrees with transformPoint.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(position(), 1);
    return m;
}

void Transform::attachTo(Transform& parent) {
    parent.children_.push_back(this);
    parent_ = &parent;
    markDirty();
}

void Transform::detachFromParent() {
    if (!parent_) return;
    // Searched from the back: teardown removes the last child first.
    auto& sib = parent_->children_;
    auto it = std::find(sib.rbegin(), sib.rend(), this);
    // A reverse iterator's base() is one element further on, so it is advanced once to make base()
    // name the found element itself.
    if (it != sib.rend()) sib.erase(std::next(it).base());
    parent_ = nullptr;
}

void Transform::setParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    if (newParent == this || (newParent && newParent->isChildOf(*this))) return; // no cycles
    // Taken while the old parent is still linked; a dirty transform read later would be derived
    // from the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    World& world = owner_->world();
    bool wasRoot = parent_ == nullptr;
    detachFromParent();
    if (newParent) {
        newParent->children_.push_back(this);
        parent_ = newParent;
        if (wasRoot) WorldAccess::removeRoot(world, *owner_);
    } else {
        // Reached only when there was a parent, since null to null returned at the top, so the
        // object was not a root already.
        WorldAccess::addRoot(world, *owner_);
    }
    if (keepWorldPose) {
        if (parent_) {
            Quat pr = parent_->rotation();
            localRotation_ = glm::normalize(glm::inverse(pr) * wr);
            localPosition_ = safeDivide(glm::inverse(pr) * (wp - parent_->position()), parent_->lossyScale());
            localScale_ = safeDivide(ws, parent_->lossyScale());
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    markDirty();
    // Active state depends on the ancestors, so it is worked out again once the new links are in
    // place.
    owner_->refreshActiveInHierarchy();
}

// Takes the first child with a matching name at each level and does not go back: with two children
// "A", only the first is searched for "A/B". An empty path returns this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Roots have no parent list to search, so their place comes from the World's root list.
int Transform::siblingIndex() const {
    if (!parent_) return WorldAccess::rootIndex(owner_->world(), *owner_);
    const auto& list = parent_->children_;
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // Removed before the clamp, so the index counts the remaining siblings: among 4 children, 3 or
    // more means last. Poses do not depend on sibling order, so nothing is marked dirty.
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, int(sib.size()));
    sib.insert(sib.begin() + index, this);
}

} // namespace platform
