// The frame, in order: pending starts; the fixed steps the clock owes; input;
// frame updates; routines; animators; late updates; render; end of frame.
#include "platform/core/internal/destruction.h"
#include "platform/core/internal/lifecycle.h"
#include "platform/core/internal/object_store.h"
#include "platform/core/internal/world_access.h"
#include "platform/core/world.h"

namespace platform {

namespace {

// Calls `handler` on every started, enabled component of an active object, in creation order.
template <class Handler> void updateAll(const Lifecycle& lifecycle, Handler handler) {
    const std::vector<Component*>& list = lifecycle.updateList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c && c->hasStarted() && c->isEnabled() && c->object().activeInHierarchy()) handler(*c);
    }
}

// Makes a World current for the length of one call.
class CurrentWorld {
public:
    explicit CurrentWorld(World& world) : saved_(World::currentOrNull()) { WorldAccess::makeCurrent(&world); }
    ~CurrentWorld() { WorldAccess::makeCurrent(saved_); }
    CurrentWorld(const CurrentWorld&) = delete;
    CurrentWorld& operator=(const CurrentWorld&) = delete;

private:
    World* saved_;
};

} // namespace

void World::runFrame(float realDelta) {
    CurrentWorld current(*this);
    WorldAccess::beginFrame(clock_, realDelta);
    lifecycle_->runPendingStarts();
    for (int steps = 0; WorldAccess::takeOwedFixedStep(clock_, steps); ++steps) runFixedStep();
    // By index: a hook may make a new system (a service started from an event), which joins the list.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->pollInput();
    updateAll(*lifecycle_, [](Component& c) { c.update(); });
    routines_.runFramePass();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->animate(clock_.deltaTime());
    updateAll(*lifecycle_, [](Component& c) { c.lateUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->render();
    endOfFrame();
}

void World::runFixedStep() {
    WorldAccess::setInFixedStep(clock_, true);
    updateAll(*lifecycle_, [](Component& c) { c.fixedUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->fixedStep(clock_.fixedDeltaTime());
    routines_.runFixedStepPass();
    WorldAccess::setInFixedStep(clock_, false);
}

void World::endOfFrame() {
    destruction_->removeMarked();
    lifecycle_->compactUpdates();
    store_->compactRoots();
    int index = WorldAccess::takePendingLoad(scenes_);
    if (index >= 0) applySceneLoad(index);
}

} // namespace platform
