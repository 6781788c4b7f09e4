// Scene loads: the first scene, and a requested load replacing every root
// that is not kept across loads, at the end of a frame.
#include <unordered_set>

#include "platform/core/console.h"
#include "platform/core/internal/destruction.h"
#include "platform/core/internal/lifecycle.h"
#include "platform/core/internal/object_store.h"
#include "platform/core/internal/world_access.h"
#include "platform/core/world.h"

namespace platform {

namespace {
void reportNotInBuildList(int buildIndex) {
    Console::error("scene " + std::to_string(buildIndex) + " is not in the build list");
}
} // namespace

bool World::buildScene(const SceneSource& source) {
    // A source that throws a std::exception ends in the same false as one that reports failure, so
    // the callers have a single path for both: discard the scope.
    try {
        return source(*this);
    } catch (const std::exception& e) {
        Console::error(std::string("scene load failed: ") + e.what());
        return false;
    }
}

bool World::loadFirstScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= scenes_.sceneCount()) {
        reportNotInBuildList(buildIndex);
        return false;
    }
    WorldAccess::setActiveIndex(scenes_, buildIndex);
    SceneEntry entry = scenes_.buildList()[std::size_t(buildIndex)];
    return loadFirstScene(entry.build, entry.name);
}

bool World::loadFirstScene(const SceneSource& source, std::string name) {
    {
        ConstructionScope scope(*this);
        if (!buildScene(source)) {
            scope.discard();
            return false;
        }
        WorldAccess::setActiveName(scenes_, std::move(name));
        // The scope is still open here, so the hooks see the finished scene before its creation
        // handlers; those run at the closing brace, ahead of sceneLoaded.
        for (auto& hook : appLoadHooks_) hook();
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->sceneLoaded();
    return true;
}

void World::applySceneLoad(int index) {
    SceneEntry entry = scenes_.buildList()[std::size_t(index)];
    {
        ConstructionScope scope(*this);
        // Taken before the build, so createdSince(mark) lists what this load made. The old scene
        // is still whole at this point, which is why a failed build can simply return.
        std::size_t mark = lifecycle_->createdCount();
        if (!buildScene(entry.build)) {
            scope.discard();
            Console::error("scene " + std::to_string(index) +
                           " could not be loaded; the current scene stays");
            return;
        }
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->sceneUnloading();
        // Old roots are those not made by this load and not kept across loads.
        std::vector<Object*> made = lifecycle_->createdSince(mark);
        std::unordered_set<const Object*> fresh(made.begin(), made.end());
        // Collected first because removal may change roots(), and held as Refs so that a root
        // already gone when its turn comes is skipped.
        std::vector<Ref<Object>> old;
        for (Object* r : roots())
            if (!r->survivesSceneLoad() && !fresh.count(r)) old.push_back(Ref<Object>(r));
        for (auto& r : old)
            if (r) destruction_->removeObjectNow(*r, true);
        // endOfFrame compacted the update list before this load, so the removals just made need a
        // pass of their own.
        lifecycle_->compactUpdates();
        WorldAccess::setActiveIndex(scenes_, index);
        WorldAccess::setActiveName(scenes_, entry.name);
    } // the scope closes: the new scene's objects run their creation handlers
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->sceneLoaded();
}

void SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        reportNotInBuildList(buildIndex);
        return;
    }
    // Only noted here; endOfFrame takes it once the frame's work is over. The latest valid request
    // wins: loadScene(1) then loadScene(2) in one frame loads 2.
    pending_ = buildIndex;
}

const std::string& SceneManager::activeName() const {
    return activeName_;
}

} // namespace platform
