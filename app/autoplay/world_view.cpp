#include "app/autoplay/world_view.h"

#include "game/buildings/baracking.h"
#include "game/buildings/landpiece.h"
#include "game/buildings/shoppable.h"
#include "game/combat/enemymanager.h"
#include "game/player/resourcepoint.h"
#include "platform/core/world.h"

namespace app {

template <class T> void WorldView::gather(List<T>& list) {
    list.refs.clear();
    for (T* t : world_.findComponents<T>(true)) list.refs.emplace_back(t);
}

// The listed components still there, as a scan would find them.
template <class T> const std::vector<T*>& WorldView::current(List<T>& list) {
    list.live.clear();
    for (const auto& ref : list.refs)
        if (T* t = ref.get(); t && !t->isMarkedForDestroy()) list.live.push_back(t);
    return list.live;
}

void WorldView::refreshScene() {
    if (sceneKnown_) return;
    gather(clans_);
    gather(plots_);
    gather(shops_);
    gather(barracks_);
    sceneKnown_ = true;
    objectsSeen_ = 0; // the points are gathered again too
}

const std::vector<game::EnemyManager*>& WorldView::clans() {
    refreshScene();
    return current(clans_);
}

const std::vector<game::LandPiece*>& WorldView::plots() {
    refreshScene();
    return current(plots_);
}

const std::vector<game::Shoppable*>& WorldView::shops() {
    refreshScene();
    return current(shops_);
}

const std::vector<game::Baracking*>& WorldView::barracks() {
    refreshScene();
    return current(barracks_);
}

const std::vector<game::ResourcePoint*>& WorldView::points() {
    refreshScene();
    const std::size_t objects = world_.objectCount();
    bool changed = objects != objectsSeen_;
    for (std::size_t i = 0; !changed && i < points_.refs.size(); ++i) changed = !points_.refs[i];
    if (changed) {
        gather(points_);
        objectsSeen_ = objects;
    }
    return current(points_);
}

} // namespace app
