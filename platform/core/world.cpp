/*
 * Ties together the object store, lifecycle, destruction, routines and systems of one World. A new
 * object goes into the store, is placed under a parent or in the root list, and is then announced
 * to the lifecycle; removal goes through the destruction part. Construction scopes remember where
 * a batch of creations began, so that the batch can be dropped as one. WorldAccess, at the end,
 * passes calls from other core classes to these private parts.
 */
#include "platform/core/world.h"

#include <cassert>
#include <unordered_set>

#include "platform/core/internal/destruction.h"
#include "platform/core/internal/lifecycle.h"
#include "platform/core/internal/object_store.h"
#include "platform/core/internal/world_access.h"
#include "platform/core/process_context.h"

namespace platform {

namespace {
// The World that current() names: a slot of the process context the reset
// leaves alone, as it follows the Worlds' own lifetimes.
struct CurrentWorld {
    World* world = nullptr;
};
// Returns a reference so that the constructor, destructor and makeCurrent can assign through it.
World*& currentWorld() {
    return ProcessContext::current().kept<CurrentWorld>().world;
}
} // namespace

World::World()
    : routines_(*this), scenes_(*this), store_(std::make_unique<ObjectStore>()),
      lifecycle_(std::make_unique<Lifecycle>(routines_)),
      destruction_(std::make_unique<Destruction>(*store_, *lifecycle_, routines_, clock_)),
      previous_(currentWorld()) {
    // previous_ has already taken the old value, so Worlds nest: make A, then B, and destroying B
    // makes A current again.
    currentWorld() = this;
}

World::~World() {
    // Handlers run during teardown may ask for the current World, which must be this one even if
    // another was made current since.
    currentWorld() = this;
    // Routines first (their frames may hold refs), then every object with its handlers.
    routines_.clear();
    // The live list is read again on each turn, so a root added by a handler during teardown is
    // removed too. The loop ends only because each removal shortens the list.
    for (auto& roots = store_->roots(); !roots.empty();) destruction_->removeObjectNow(*roots.back(), true);
    // Systems outlive the objects, so they still exist while the objects' handlers run.
    systems_.clear();
    currentWorld() = previous_;
}

World& World::current() {
    assert(currentWorld() && "no World exists");
    return *currentWorld();
}
World* World::currentOrNull() {
    return currentWorld();
}

// The store owns the object; the returned pointer is only borrowed.
Object* World::createObject(std::string name, Transform* parent) {
    Object& o = store_->add(std::make_unique<Object>(*this, std::move(name)));
    if (parent) {
        WorldAccess::attach(o.transform(), *parent);
        // Copied before objectCreated, so the lifecycle already finds an object under an inactive
        // parent inactive.
        WorldAccess::lifecycle(o).activeInHierarchy = parent->object().activeInHierarchy();
    } else {
        store_->addRoot(o);
    }
    lifecycle_->objectCreated(o);
    return &o;
}

const std::vector<Object*>& World::roots() const {
    return store_->roots();
}

std::size_t World::objectCount() const {
    return store_->size();
}

// Goes on to the next root of the same name when the rest of the path fails: with two roots "A",
// "A/B" is found even if only the second has a "B".
Object* World::find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Object* r : roots()) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

void World::destroy(Object* o, float delay) {
    destruction_->destroy(o, delay);
}

void World::destroy(Component* c, float delay) {
    destruction_->destroy(c, delay);
}

void World::destroyImmediate(Object* o) {
    if (o) destruction_->removeObjectNow(*o, true);
}

void World::keepAcrossSceneLoads(Object* o) {
    if (!o) return;
    // The mark goes on the topmost ancestor, whichever object of the tree was passed in.
    WorldAccess::lifecycle(o->transform().root().object()).survivesSceneLoad = true;
}

bool World::constructing() const {
    return lifecycle_->constructing();
}

World::ConstructionScope::ConstructionScope(World& world)
    : world_(world), firstCreated_(WorldAccess::openConstructionScope(world)) {}

World::ConstructionScope::~ConstructionScope() {
    WorldAccess::closeConstructionScope(world_);
}

void World::ConstructionScope::discard() {
    WorldAccess::discardConstruction(world_, firstCreated_);
}

void World::discardCreated(std::size_t first) {
    // Nothing made here has run a handler, so it simply goes away: each
    // object made here whose parent was not made here, the last made first.
    std::vector<Ref<Object>> created = lifecycle_->takeCreatedSince(first);
    // Used only to test membership. If A and its child B were both made here, B is skipped because
    // A is in the set, and A's removal covers it.
    std::unordered_set<const Object*> made;
    for (auto& r : created)
        if (Object* o = r.get()) made.insert(o);
    for (std::size_t i = created.size(); i-- > 0;) {
        Object* o = created[i].get();
        // An earlier removal may have taken this object already, so the ref is asked again.
        if (!o) continue;
        Transform* parent = o->transform().parent();
        if (!parent || !made.count(&parent->object())) destruction_->removeObjectNow(*o, false);
    }
}

// ---- the one door ----

void WorldAccess::componentAdded(World& world, Component& c) {
    world.lifecycle_->componentAdded(c);
}
void WorldAccess::behaviourEnabledChanged(World& world, Behaviour& b) {
    world.lifecycle_->behaviourEnabledChanged(b);
}
void WorldAccess::activeChanged(World& world, Object& o, bool nowActive) {
    world.lifecycle_->activeChanged(o, nowActive);
}
void WorldAccess::addRoot(World& world, Object& o) {
    world.store_->addRoot(o);
}
void WorldAccess::removeRoot(World& world, Object& o) {
    world.store_->removeRoot(o);
}
int WorldAccess::rootIndex(const World& world, const Object& o) {
    return world.store_->rootIndex(o);
}
std::size_t WorldAccess::openConstructionScope(World& world) {
    return world.lifecycle_->openScope();
}
void WorldAccess::closeConstructionScope(World& world) {
    // Closing a scope does not by itself finish construction; that waits until closeScope returns
    // true.
    if (world.lifecycle_->closeScope()) world.lifecycle_->finishConstruction();
}
// Leaves each World's previous_ alone, so a destructor still restores what was current when its
// World was made.
void WorldAccess::makeCurrent(World* world) {
    currentWorld() = world;
}
void WorldAccess::discardConstruction(World& world, std::size_t firstCreated) {
    world.discardCreated(firstCreated);
}

} // namespace platform
