#pragma once
// WorldView: what the bot looks at each frame, kept as lists instead of
// walking the whole world every frame. The clans, plots and building sites
// are the scene's own and are gathered once per scene load; the resource
// points come and go (emptied trees are removed, regrown ones created), so
// their list is gathered again when a listed point has gone or the world's
// object count has changed. Every list keeps hierarchy order, as a scan does.
#include <cstddef>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace platform {
class World;
}

namespace game {
class Buildable;
class EnemyManager;
class LandPiece;
class ResourcePoint;
class Shoppable;
class Baracking;
} // namespace game

namespace app {

class WorldView : public platform::System {
public:
    explicit WorldView(platform::World& world) : world_(world) {}

    void sceneUnloading() override { sceneKnown_ = false; }
    void sceneLoaded() override { sceneKnown_ = false; }

    // Each clan, plot and site, those in inactive objects included.
    const std::vector<game::EnemyManager*>& clans();
    const std::vector<game::LandPiece*>& plots();
    const std::vector<game::Shoppable*>& shops();
    const std::vector<game::Baracking*>& barracks();
    // Each resource point, those in inactive objects included.
    const std::vector<game::ResourcePoint*>& points();

private:
    template <class T> struct List {
        std::vector<platform::Ref<T>> refs;
        std::vector<T*> live;
    };
    template <class T> void gather(List<T>& list);
    template <class T> const std::vector<T*>& current(List<T>& list);
    void refreshScene();

    platform::World& world_;
    bool sceneKnown_ = false;
    std::size_t objectsSeen_ = 0;
    List<game::EnemyManager> clans_;
    List<game::LandPiece> plots_;
    List<game::Shoppable> shops_;
    List<game::Baracking> barracks_;
    List<game::ResourcePoint> points_;
};

} // namespace app
