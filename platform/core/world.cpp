#include "platform/core/world.h"

#include <algorithm>
#include <cassert>

#include "platform/core/console.h"

namespace platform {

namespace {
World* gCurrent = nullptr;
constexpr double kTimeSlack = 1e-6;
} // namespace

World::World() : routines_(*this), scenes_(*this), previous_(gCurrent) {
    gCurrent = this;
}

World::~World() {
    gCurrent = this;
    // Routines first (their frames may hold refs), then every object with its handlers.
    routines_.clear();
    while (!roots_.empty()) removeObjectNow(roots_.back(), true);
    objects_.clear();
    systems_.clear();
    gCurrent = previous_;
}

World& World::current() {
    assert(gCurrent && "no World exists");
    return *gCurrent;
}
World* World::currentOrNull() {
    return gCurrent;
}

Object* World::createObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object* o = objects_.back().get();
    if (parent) {
        parent->children_.push_back(&o->transform_);
        o->transform_.parent_ = parent;
        o->transform_.markDirty();
        o->activeInHierarchy_ = parent->object().activeInHierarchy();
    } else {
        roots_.push_back(o);
    }
    if (constructionDepth_ > 0) createdInScope_.push_back(Ref<Object>(o));
    return o;
}

Object* World::find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Object* r : roots_) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->object();
    }
    return nullptr;
}

void World::addRoot(Object* o) {
    if (std::find(roots_.begin(), roots_.end(), o) == roots_.end()) roots_.push_back(o);
}
void World::removeRoot(Object* o) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
}
int World::rootIndex(const Object* o) const {
    auto it = std::find(roots_.begin(), roots_.end(), o);
    return it == roots_.end() ? -1 : int(it - roots_.begin());
}

// ---- lifecycle ----

void World::componentAdded(Component& c) {
    if (constructionDepth_ > 0) {
        componentsInScope_.push_back(Ref<Component>(&c));
        return;
    }
    if (c.object().activeInHierarchy()) activateComponent(c);
}

void World::activateComponent(Component& c) {
    Object& o = c.object();
    if (c.markedForDestroy_ || !o.activeInHierarchy()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.updateSlot_ = int(updateList_.size());
        updateList_.push_back(&c);
        c.awake();
        if (!o.activeInHierarchy() || c.markedForDestroy_) return;
    }
    if (c.isEnabled() && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.onEnable();
    }
    queueStart(c);
}

void World::queueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.push_back(Ref<Component>(&c));
}

void World::activateTree(Object& o) {
    if (!o.activeInHierarchy() || o.markedForDestroy_) return;
    Ref<Object> self(&o);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        activateComponent(*o.components_[i]);
        if (!self || !o.activeInHierarchy()) return;
    }
    std::vector<Ref<Object>> children;
    for (Transform* t : o.transform_.children()) children.push_back(Ref<Object>(&t->object()));
    for (auto& c : children)
        if (c) activateTree(*c);
}

void World::deactivateTree(Object& o) {
    for (auto& c : o.components_) {
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        routines_.stopAll(c.get());
    }
    std::vector<Ref<Object>> children;
    for (Transform* t : o.transform_.children()) children.push_back(Ref<Object>(&t->object()));
    for (auto& c : children)
        if (c && !c->activeInHierarchy()) deactivateTree(*c);
}

void World::activeChanged(Object& o, bool nowActive) {
    if (constructionDepth_ > 0 && nowActive) return; // handled when the scope closes
    if (nowActive)
        activateTree(o);
    else
        deactivateTree(o);
}

void World::behaviourEnabledChanged(Behaviour& b) {
    if (!b.awoken_ || !b.object().activeInHierarchy() || b.markedForDestroy_) return;
    if (b.enabled() && !b.enabledCalled_) {
        b.enabledCalled_ = true;
        b.onEnable();
        queueStart(b);
    } else if (!b.enabled() && b.enabledCalled_) {
        b.enabledCalled_ = false;
        b.onDisable();
    }
}

// ---- construction scopes ----

World::ConstructionScope::ConstructionScope(World& world)
    : world_(world), firstCreated_(world.createdInScope_.size()) {
    ++world_.constructionDepth_;
}

World::ConstructionScope::~ConstructionScope() {
    if (--world_.constructionDepth_ == 0) world_.finishConstruction();
}

void World::ConstructionScope::discard() {
    world_.discardCreated(firstCreated_);
}

void World::discardCreated(std::size_t first) {
    // Nothing made here has run a handler, so it simply goes away.
    for (std::size_t i = createdInScope_.size(); i-- > first;) {
        if (Object* o = createdInScope_[i].get()) {
            if (!o->transform_.parent() || std::none_of(createdInScope_.begin() + long(first),
                                                        createdInScope_.end(), [&](const Ref<Object>& r) {
                                                            return r.get() ==
                                                                   &o->transform_.parent()->object();
                                                        }))
                removeObjectNow(o, false);
        }
    }
    createdInScope_.resize(first);
}

void World::finishConstruction() {
    auto created = std::move(createdInScope_);
    auto comps = std::move(componentsInScope_);
    createdInScope_.clear();
    componentsInScope_.clear();
    for (auto& r : created) {
        Object* o = r.get();
        if (!o || !o->activeInHierarchy()) continue;
        Ref<Object> self(o);
        for (std::size_t i = 0; i < o->components_.size() && self && o->activeInHierarchy(); ++i)
            activateComponent(*o->components_[i]);
    }
    for (auto& c : comps)
        if (c && c->object().activeInHierarchy()) activateComponent(*c);
}

// ---- destruction ----

void World::markForDestroy(Object* o) {
    o->markedForDestroy_ = true;
    for (Transform* c : o->transform_.children()) markForDestroy(&c->object());
}

void World::destroy(Object* o, float delay) {
    if (!o) return;
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<Object>(o), {}, clock_.time() + double(delay)});
        return;
    }
    if (o->markedForDestroy_) return;
    markForDestroy(o);
    pendingDestroyObjects_.push_back(Ref<Object>(o));
}

void World::destroy(Component* c, float delay) {
    if (!c) return;
    if (delay > 0) {
        delayedDestroys_.push_back({{}, Ref<Component>(c), clock_.time() + double(delay)});
        return;
    }
    if (c->markedForDestroy_) return;
    c->markedForDestroy_ = true;
    pendingDestroyComponents_.push_back(Ref<Component>(c));
}

void World::destroyImmediate(Object* o) {
    if (o) removeObjectNow(o, true);
}

void World::keepAcrossSceneLoads(Object* o) {
    if (!o) return;
    o->transform().root().object().survivesSceneLoad_ = true;
}

void World::removeComponentNow(Component* c, bool runHandlers) {
    Ref<Component> self(c);
    if (runHandlers) {
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        if (self && c->awoken_) c->onDestroy();
    }
    if (!self) return;
    routines_.stopAll(c);
    if (c->updateSlot_ >= 0) {
        updateList_[std::size_t(c->updateSlot_)] = nullptr;
        updateListHasHoles_ = true;
        c->updateSlot_ = -1;
    }
    Object& o = c->object();
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == c; });
    if (it != o.components_.end()) o.components_.erase(it);
}

void World::removeObjectNow(Object* o, bool runHandlers) {
    Ref<Object> self(o);
    markForDestroy(o);
    if (runHandlers) {
        // Disable handlers for the whole subtree, then destroy handlers.
        std::vector<Object*> subtree{o};
        for (std::size_t i = 0; i < subtree.size(); ++i)
            for (Transform* c : subtree[i]->transform_.children()) subtree.push_back(&c->object());
        std::vector<Ref<Component>> comps;
        for (Object* s : subtree)
            for (auto& c : s->components_) comps.push_back(Ref<Component>(c.get()));
        for (auto& c : comps)
            if (c && c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
        for (auto& c : comps)
            if (c && c->awoken_) c->onDestroy();
        if (!self) return;
    }
    // Children go first, so each object is freed after everything below it.
    while (!o->transform_.children().empty())
        removeObjectNow(&o->transform_.children().back()->object(), false);
    for (auto& c : o->components_) {
        routines_.stopAll(c.get());
        if (c->updateSlot_ >= 0) {
            updateList_[std::size_t(c->updateSlot_)] = nullptr;
            updateListHasHoles_ = true;
        }
    }
    if (o->transform_.parent())
        o->transform_.detachFromParent();
    else
        removeRoot(o);
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == o; });
    if (it != objects_.end()) {
        std::unique_ptr<Object> owned = std::move(*it);
        *it = std::move(objects_.back());
        objects_.pop_back();
        owned.reset();
    }
}

void World::compactUpdateList() {
    if (!updateListHasHoles_) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < updateList_.size(); ++r) {
        if (!updateList_[r]) continue;
        updateList_[w] = updateList_[r];
        updateList_[w]->updateSlot_ = int(w);
        ++w;
    }
    updateList_.resize(w);
    updateListHasHoles_ = false;
}

// ---- scenes ----

bool World::buildScene(const SceneSource& source, std::size_t& firstCreated) {
    firstCreated = createdInScope_.size();
    bool ok = false;
    try {
        ok = source(*this);
    } catch (const std::exception& e) {
        Console::error(std::string("scene load failed: ") + e.what());
        ok = false;
    }
    return ok;
}

bool World::loadFirstScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= scenes_.sceneCount()) {
        Console::error("scene " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    scenes_.activeIndex_ = buildIndex;
    return loadFirstScene(scenes_.scenes_[std::size_t(buildIndex)].build,
                          scenes_.scenes_[std::size_t(buildIndex)].name);
}

bool World::loadFirstScene(const SceneSource& source, std::string name) {
    {
        ConstructionScope scope(*this);
        std::size_t first = 0;
        if (!buildScene(source, first)) {
            scope.discard();
            return false;
        }
        scenes_.activeName_ = std::move(name);
        for (auto& hook : appLoadHooks_) hook();
    }
    for (auto& e : systems_) e.system->sceneLoaded();
    return true;
}

void SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Console::error("scene " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    pending_ = buildIndex;
}

const std::string& SceneManager::activeName() const {
    return activeName_;
}

// ---- the frame ----

void World::runPendingStarts() {
    auto list = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& r : list) {
        Component* c = r.get();
        if (!c || c->started_) continue;
        if (c->isActiveAndEnabled() && !c->markedForDestroy_) {
            c->started_ = true;
            c->startQueued_ = false;
            c->start();
        } else {
            pendingStarts_.push_back(r); // starts when it is first enabled
        }
    }
}

void World::runFixedStep() {
    clock_.inFixedStep_ = true;
    for (std::size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (c && c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->fixedUpdate();
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->fixedStep(clock_.fixedDeltaTime_);
    routines_.runFixedStepPass();
    clock_.inFixedStep_ = false;
}

void World::runFrame(float realDelta) {
    World* saved = gCurrent;
    gCurrent = this;
    if (realDelta < 0) realDelta = 0;
    clock_.unscaledDeltaTime_ = realDelta;
    clock_.deltaTime_ = std::min(realDelta, clock_.maximumDeltaTime_) * clock_.timeScale_;
    clock_.time_ += clock_.deltaTime_;
    clock_.realtime_ += realDelta;
    ++clock_.frameCount_;

    runPendingStarts();
    for (int steps = 0; clock_.advanceToOwedFixedStep(steps, kTimeSlack); ++steps) runFixedStep();
    for (auto& e : systems_) e.system->pollInput();
    for (std::size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (c && c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->update();
    }
    routines_.runFramePass();
    for (auto& e : systems_) e.system->animate(clock_.deltaTime_);
    for (std::size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (c && c->started_ && c->enabled_ && c->object_->activeInHierarchy_) c->lateUpdate();
    }
    for (auto& e : systems_) e.system->render();
    endOfFrame();
    gCurrent = saved;
}

void World::endOfFrame() {
    // Delayed destruction that has come due.
    for (std::size_t i = 0; i < delayedDestroys_.size();) {
        auto& d = delayedDestroys_[i];
        if (clock_.time_ + kTimeSlack >= d.due) {
            Object* o = d.object.get();
            Component* c = d.component.get();
            delayedDestroys_.erase(delayedDestroys_.begin() + long(i));
            if (o) destroy(o);
            if (c) destroy(c);
        } else {
            ++i;
        }
    }
    while (!pendingDestroyComponents_.empty() || !pendingDestroyObjects_.empty()) {
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (auto& c : comps)
            if (c) removeComponentNow(c.get(), true);
        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        for (auto& o : objs)
            if (o) removeObjectNow(o.get(), true);
    }
    compactUpdateList();

    if (scenes_.pending_ >= 0) {
        int index = scenes_.pending_;
        scenes_.pending_ = -1;
        applySceneLoad(index);
    }
}

void World::applySceneLoad(int index) {
    {
        ConstructionScope scope(*this);
        std::size_t first = 0;
        if (!buildScene(scenes_.scenes_[std::size_t(index)].build, first)) {
            scope.discard();
            Console::error("scene " + std::to_string(index) +
                           " could not be loaded; the current scene stays");
            return;
        }
        for (auto& e : systems_) e.system->sceneUnloading();
        // Old roots are those not made by this load and not kept across loads.
        std::vector<Ref<Object>> old;
        for (Object* r : roots_) {
            if (r->survivesSceneLoad_) continue;
            bool fresh = std::any_of(createdInScope_.begin() + long(first), createdInScope_.end(),
                                     [&](const Ref<Object>& c) { return c.get() == r; });
            if (!fresh) old.push_back(Ref<Object>(r));
        }
        for (auto& r : old)
            if (r) removeObjectNow(r.get(), true);
        compactUpdateList();
        scenes_.activeIndex_ = index;
        scenes_.activeName_ = scenes_.scenes_[std::size_t(index)].name;
    } // the scope closes: the new scene's objects run their creation handlers
    for (auto& e : systems_) e.system->sceneLoaded();
}

} // namespace platform
