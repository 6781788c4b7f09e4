#pragma once
// Runs the real game scene headless, the way the application does: every
// component registered, the asset folder loaded, the store opened in a data
// directory, the game scene (build index 1) as the first scene, and scripted
// input played through the input system.
#include <filesystem>
#include <memory>
#include <string>

#include "game/buildings/register.h"
#include "game/combat/register.h"
#include "game/player/register.h"
#include "game/progression/register.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/register_animation.h"
#include "platform/assets/asset_directory.h"
#include "platform/core/process_context.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/input/register_input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/shape.h"
#include "platform/store/store.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/screen.h"

namespace game::testing {

class GameRun {
public:
    // Opens <dataDir>/store.db as the game's store; the World is made here.
    explicit GameRun(const std::string& dataDir);
    ~GameRun();

    // Loads the assets and the game scene; false after error lines.
    bool load();
    // Plays an input script file from the next frame on; false when it does not parse.
    bool play(const std::string& scriptPath);
    // Headless frames of 1/60 s.
    void frames(int n);
    // Frames until `done` holds or `limit` frames have run; true when it held.
    template <class F> bool runUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    platform::World& world() { return *world_; }
    static platform::KeyValueStore& store() { return platform::KeyValueStore::current(); }

private:
    std::unique_ptr<platform::World> world_;
};

// Registers the runtime's and the game's components once.
// An empty data directory of its own for one test, under the system's temp folder.
inline std::string freshDataDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("clanwood_" + std::string(name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

inline void registerEverything() {
    struct Registered {
        bool done = false;
    };
    bool& done = platform::ProcessContext::current().slot<Registered>().done;
    if (done) return;
    done = true;
    platform::registerPhysicsComponents();
    platform::registerUiComponents();
    platform::registerInputComponents();
    platform::registerAnimationComponents();
    platform::registerShapeComponents();
    registerPlayerComponents();
    registerCombatComponents();
    registerBuildingComponents();
    registerProgressionComponents();
}

inline GameRun::GameRun(const std::string& dataDir) {
    registerEverything();
    platform::setDataDirectory(dataDir);
    store().open(platform::storeFilePath());
    platform::Random::seed(1);
    platform::Screen::reset();
    world_ = std::make_unique<platform::World>();
}

inline GameRun::~GameRun() {
    world_.reset();
    platform::Resources::setProvider(nullptr);
    store().close();
}

inline bool GameRun::load() {
    if (!platform::loadAssets(*world_, {CLANWOOD_ASSET_DIR, "", {}})) return false;
    platform::AnimatorControllers::clear();
    platform::AnimatorControllers::loadDirectory(std::string(CLANWOOD_ASSET_DIR) + "/animators");
    return world_->loadFirstScene(1);
}

inline bool GameRun::play(const std::string& scriptPath) {
    platform::InputScriptResult r = platform::loadInputScript(scriptPath);
    if (!r.script) return false;
    world_->system<platform::InputSystem>().play(std::move(*r.script));
    return true;
}

inline void GameRun::frames(int n) {
    for (int i = 0; i < n; ++i) world_->runFrame(1.0f / 60);
}

} // namespace game::testing
