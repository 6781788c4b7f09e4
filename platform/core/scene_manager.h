#pragma once
// The build list and scene loads. A scene source builds the objects of one
// scene into the World (the asset loader makes sources from scene files;
// tests may build scenes in code). A source that fails leaves nothing behind.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class World;

using SceneSource = std::function<bool(World&)>;

struct SceneEntry {
    std::string name;
    SceneSource build;
};

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}

    void setBuildList(std::vector<SceneEntry> scenes) { scenes_ = std::move(scenes); }
    const std::vector<SceneEntry>& buildList() const { return scenes_; }
    int sceneCount() const { return int(scenes_.size()); }

    // Requests a load by build index; it happens at the end of the frame.
    // An index outside the build list is an error line and no load.
    void loadScene(int buildIndex);
    void reloadActiveScene() { loadScene(activeIndex_); }
    int activeIndex() const { return activeIndex_; }
    // The loaded scene's name (a build-list entry's, or the one given with a source).
    const std::string& activeName() const;
    bool loadPending() const { return pending_ >= 0; }

private:
    friend class WorldAccess;
    // The requested build index, once; -1 when none is pending.
    int takePendingLoad() {
        int index = pending_;
        pending_ = -1;
        return index;
    }
    void setActiveIndex(int index) { activeIndex_ = index; }
    void setActiveName(std::string name) { activeName_ = std::move(name); }

    World& world_;
    std::vector<SceneEntry> scenes_;
    int activeIndex_ = -1;
    std::string activeName_;
    int pending_ = -1;
};

} // namespace platform
