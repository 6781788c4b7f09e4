// Contact reports: the touching pairs after each step, diffed against the
// step before into exits, enters and trigger stays, and handed to the
// behaviours on both sides.
#include <algorithm>

#include "platform/core/object.h"
#include "platform/physics/engine.h"
#include "platform/physics/rigidbody.h"

namespace platform::physics_detail {

namespace {
// Solid contacts within this gap still count as touching, so resting bodies do not flicker.
constexpr float kSolidSlop = 0.01f;
} // namespace

namespace {
// A body with one offset collider still has a compound shape, but its points can belong to that
// collider alone, so it does not count here.
bool isCompound(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyObject &&
           static_cast<BodySlot*>(o->getUserPointer())->children.size() > 1;
}
} // namespace

// Returns one contact per touching pair, sorted by serials, which is the form report needs to
// merge it with the previous step's list.
std::vector<Contact> Engine::collectContacts() {
    std::vector<Contact> now;
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        bool trigger =
            (oa->getCollisionFlags() | ob->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // A positive distance is a gap. At 0.004 a solid pair still touches, while a trigger pair
        // does not; at 0.02 neither does.
        float slop = trigger ? 0.0f : kSolidSlop;
        // Only a body with several colliders needs each point's child index; otherwise one point will do.
        bool perPoint = isCompound(oa) || isCompound(ob);
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (p.getDistance() > slop) continue;
            Collider* ca = colliderOf(oa, p.m_index0);
            Collider* cb = colliderOf(ob, p.m_index1);
            // Ends the loop after this point. Points beyond the slop were skipped before reaching
            // here, so the search goes on until one is close enough.
            if (!perPoint) j = points;
            if (!ca || !cb || ca == cb) continue;
            Contact k;
            k.trigger = ca->isTrigger || cb->isTrigger;
            k.point = fromBt(p.getPositionWorldOnB());
            k.normalOnB = fromBt(p.m_normalWorldOnB);
            // Puts the lower serial first. For serials 9 and 4 the sides swap, the point is taken
            // from the other surface and the normal is negated, so it still runs from b toward a.
            if (ca->serial() > cb->serial()) {
                std::swap(ca, cb);
                k.point = fromBt(p.getPositionWorldOnA());
                k.normalOnB = -k.normalOnB;
            }
            k.a = ca;
            k.b = cb;
            k.serialA = ca->serial();
            k.serialB = cb->serial();
            now.push_back(k);
        }
    }
    // Points of one pair become neighbours, as unique needs, and the stable order makes the first
    // one found the one that is kept.
    std::stable_sort(now.begin(), now.end());
    now.erase(
        std::unique(now.begin(), now.end(), [](const Contact& x, const Contact& y) { return x.samePair(y); }),
        now.end());
    return now;
}

namespace {

enum class Report { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

// Holds its own copy of the contact because touching_ is replaced before delivery. The references
// let report notice a collider that an earlier handler destroyed.
struct Event {
    Report kind;
    Ref<Collider> a, b;
    Contact contact;
};

Vec3 velocityOf(Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->velocity() : Vec3(0);
}

// Hands one side its report: behaviours on the collider's object, then on its body's object.
void deliver(Report kind, Collider& self, Collider& other, const Contact& k, bool selfIsA) {
    // Reports never nest, so one list serves every delivery.
    static std::vector<Ref<Component>> targets;
    // The targets are gathered before any handler runs, so a handler that adds or removes
    // components does not disturb the loop below.
    targets.clear();
    for (auto& c : self.object().components()) targets.push_back(Ref<Component>(c.get()));
    // A body on the collider's own object is skipped here, or its behaviours would get the report
    // twice.
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->object() != &self.object())
        for (auto& c : rb->object().components()) targets.push_back(Ref<Component>(c.get()));
    Ref<Collider> otherRef(&other);
    Collision collision;
    if (kind == Report::CollisionEnter || kind == Report::CollisionExit) {
        collision.collider = &other;
        collision.rigidbody = other.attachedRigidbody();
        if (kind == Report::CollisionEnter) {
            collision.point = k.point;
            // The stored normal runs from b toward a, so side b needs it reversed. For a box a
            // resting on a floor b, the box gets (0, 1, 0) and the floor (0, -1, 0).
            collision.normal = selfIsA ? k.normalOnB : -k.normalOnB;
        }
        // Falling at (0, -3, 0) onto a static collider gives (0, 3, 0), as a side without a body
        // counts as still.
        collision.relativeVelocity = velocityOf(other) - velocityOf(self);
    }
    for (auto& t : targets) {
        Component* c = t.get();
        // Tested again for each target, because the handler before it may have destroyed or
        // disabled the target or the other collider.
        if (!c || !otherRef || !other.inPhysics() || !c->isActiveAndEnabled()) continue;
        switch (kind) {
        case Report::TriggerEnter:
            c->onTriggerEnter(other);
            break;
        case Report::TriggerStay:
            c->onTriggerStay(other);
            break;
        case Report::TriggerExit:
            c->onTriggerExit(other);
            break;
        case Report::CollisionEnter:
            c->onCollisionEnter(collision);
            break;
        case Report::CollisionExit:
            c->onCollisionExit(collision);
            break;
        }
    }
}

} // namespace

// Walks both sorted lists side by side. With 1-2 and 1-5 before and 1-2 and 2-3 now, 1-5 exits,
// 2-3 enters and 1-2 stays, which is reported for triggers only.
void Engine::report(const std::vector<Contact>& now) {
    std::vector<Event> exits, enters, stays;
    std::size_t i = 0, j = 0;
    while (i < touching_.size() || j < now.size()) {
        // A gone contact ends silently; if the same pair touches again in this step, it is then
        // reported as a fresh enter.
        if (i < touching_.size() && touching_[i].gone) {
            ++i;
            continue;
        }
        if (j == now.size() || (i < touching_.size() && touching_[i] < now[j])) {
            const Contact& k = touching_[i++];
            exits.push_back({k.trigger ? Report::TriggerExit : Report::CollisionExit, k.a, k.b, k});
        } else if (i == touching_.size() || now[j] < touching_[i]) {
            const Contact& k = now[j++];
            enters.push_back({k.trigger ? Report::TriggerEnter : Report::CollisionEnter, k.a, k.b, k});
        } else {
            const Contact& k = now[j++];
            ++i;
            if (k.trigger) stays.push_back({Report::TriggerStay, k.a, k.b, k});
        }
    }
    // Must come before the first handler: it needs both slots of each new contact, and a handler
    // that removes a collider must find the new list to mark.
    setTouching(now);
    for (auto* group : {&exits, &enters, &stays})
        for (Event& e : *group) {
            // A handler may have taken either side out of physics: it then reports nothing more.
            Collider* a = e.a.get();
            Collider* b = e.b.get();
            if (!a || !b || !a->inPhysics() || !b->inPhysics()) continue;
            deliver(e.kind, *a, *b, e.contact, true);
            a = e.a.get();
            b = e.b.get();
            if (!a || !b || !a->inPhysics() || !b->inPhysics()) continue;
            deliver(e.kind, *b, *a, e.contact, false);
        }
}

void Engine::setTouching(std::vector<Contact> now) {
    // Gone contacts are skipped because a side's slot_ may be null by now; forgetContacts has
    // already taken them off both sides' lists.
    for (const Contact& k : touching_)
        if (!k.gone) {
            k.a->slot_->touchingAt.clear();
            k.b->slot_->touchingAt.clear();
        }
    touching_ = std::move(now);
    for (std::size_t i = 0; i < touching_.size(); ++i) {
        touching_[i].a->slot_->touchingAt.push_back(int(i));
        touching_[i].b->slot_->touchingAt.push_back(int(i));
    }
}

void Engine::forgetContacts(ColliderSlot& s) {
    // Its own contacts only, each taken off the other side's list too.
    for (int i : s.touchingAt) {
        Contact& k = touching_[std::size_t(i)];
        if (k.gone) continue;
        // Marked rather than erased, as erasing would shift the positions other slots hold in
        // touchingAt.
        k.gone = true;
        ColliderSlot* other = k.a->slot_ == &s ? k.b->slot_ : k.a->slot_;
        // The slot's own list is left alone while the loop runs over it and is cleared at the end.
        if (other && other != &s) std::erase(other->touchingAt, i);
    }
    s.touchingAt.clear();
}

} // namespace platform::physics_detail
