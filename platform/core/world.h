#pragma once
// The World: owns the scene objects and runs the frame. One World is current
// at a time; the static helpers game code calls without a World (Time,
// Random...) read it.
//
// One frame, in order:
//  1. pending first-frame starts;
//  2. the fixed steps the clock owes: fixed updates, systems' fixed step
//     (physics and its contact reports), routines waiting for a fixed step;
//  3. input; 4. frame updates; 5. routines and delayed invokes;
//  6. animators; 7. late updates; 8. render;
//  9. end of frame: destroy what is due, then a requested scene load.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/system.h"

namespace platform {

class ObjectStore;
class Lifecycle;
class Destruction;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static World* currentOrNull();

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    RoutineScheduler& routines() { return routines_; }
    SceneManager& scenes() { return scenes_; }

    // Objects. A new object is active, at the origin, a root unless a parent is given.
    Object* createObject(std::string name = "Object", Transform* parent = nullptr);
    // Root objects in hierarchy order.
    const std::vector<Object*>& roots() const;
    std::size_t objectCount() const;
    // A root object by name, or a path "Root/Child/Leaf". Active or not.
    Object* find(std::string_view path) const;
    template <class T> T* findComponent(bool includeInactive = false) const {
        for (Object* r : roots())
            if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Object* r : roots()) {
            auto part = r->getComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    // Destruction: marked at once, removed at the end of the frame, or after
    // `delay` seconds of game time. Refs read absent once it is removed.
    void destroy(Object* object, float delay = 0);
    void destroy(Component* component, float delay = 0);
    // Removes now, running disable and destroy handlers.
    void destroyImmediate(Object* object);
    // Keeps the object's root (and so its children) across scene loads.
    void keepAcrossSceneLoads(Object* object);

    // While a scope is open, new objects and components wait; when the
    // outermost scope closes, the active ones run their creation handlers in
    // hierarchy order. Scene loads and instantiation use it.
    class ConstructionScope {
    public:
        explicit ConstructionScope(World& world);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;
        // Drops everything made in this scope without running any handler.
        void discard();

    private:
        World& world_;
        std::size_t firstCreated_;
    };
    bool constructing() const;

    // Runs once, after the first scene is built and before any of its objects
    // runs a creation handler (the application-load entry point).
    void addApplicationLoadHook(std::function<void()> hook) { appLoadHooks_.push_back(std::move(hook)); }
    // Builds the scene at the build index as the first scene. False (and an
    // error line) when its source fails or the index is not in the build list.
    bool loadFirstScene(int buildIndex);
    // Builds a scene from an explicit source as the first scene.
    bool loadFirstScene(const SceneSource& source, std::string name);

    // One frame with this much real time elapsed (headless: a fixed value).
    void runFrame(float realDelta);

    // Systems, made on first use.
    template <class S> S& system() {
        if (S* s = findSystem<S>()) return *s;
        auto owned = std::make_unique<S>(*this);
        S* s = owned.get();
        systems_.push_back({typeid(S), std::move(owned)});
        return *s;
    }
    template <class S> S* findSystem() const {
        for (auto& e : systems_)
            if (e.type == typeid(S)) return static_cast<S*>(e.system.get());
        return nullptr;
    }

private:
    friend class WorldAccess;
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<System> system;
    };

    // Scenes (world_scenes.cpp).
    bool buildScene(const SceneSource& source);
    void applySceneLoad(int index);
    // The frame (world_frame.cpp).
    void runFixedStep();
    void endOfFrame();
    void discardCreated(std::size_t firstCreated);

    Clock clock_;
    RoutineScheduler routines_;
    SceneManager scenes_;
    std::unique_ptr<ObjectStore> store_;
    std::unique_ptr<Lifecycle> lifecycle_;
    std::unique_ptr<Destruction> destruction_;
    std::vector<SystemEntry> systems_;
    std::vector<std::function<void()>> appLoadHooks_;
    World* previous_ = nullptr;
};

} // namespace platform
