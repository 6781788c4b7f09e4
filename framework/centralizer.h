#pragma once
// The framework's unified update manager: one persistent component whose
// frame update runs periodic actions (owned by a component, every timeGap
// seconds of game time) and delayed actions (once, on the game or the real
// clock, optionally tied to an owner). Made on first use, kept across scene loads.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/process_context.h"
#include "platform/core/ref.h"

namespace KestroSDK {

using Action = std::function<void()>;

struct UpdateableAction {
    platform::Ref<platform::Object> _go;
    platform::Ref<platform::Component> mono;
    Action act;
    float timeGap = 0;
    float lastTime = 0;

    // The owner's object, cached on first use (and again whenever the cache reads absent).
    platform::Object* go();
};

struct DelayedAct {
    DelayedAct() = default;
    // Writes "act is null!" when made without an action.
    DelayedAct(Action act, float time, bool useRealTime, bool needsMono,
               platform::Ref<platform::Component> monoRef);

    Action act;
    float time = 0;
    bool useRealTime = false;
    bool needsMono = false;
    platform::Ref<platform::Component> monoRef;
};

// Centralizer's process values, a slot of the process context.
class Centralizer;
struct CentralizerValues {
    platform::Ref<Centralizer> _instance{};
};

class Centralizer : public platform::Behaviour {
public:
    // The live manager; makes "Centralization Manager" when there is none.
    static Centralizer& Instance();
    static void setInstance(Centralizer* manager) { _instance = manager; }

    // A periodic action; returns its key, or -1 when refused. With initialGap <= 0
    // the action runs once before this returns.
    static int Add_Update(platform::Component* mono, Action act, float timeGap, float initialGap);
    static bool Remove_Update(int key);
    static void Add_DelayedMonoAct(platform::Component* mono, Action act, float delay, bool useRealTime);
    static void Add_DelayedAct(Action act, float delay, bool useRealTime);

    void awake() override;
    void update() override;

    std::size_t periodicCount() const { return updateableActionDictionary.size(); }
    std::size_t delayedCount() const { return delayedActions.size(); }

private:
    void Update_UpdatableActions();
    void Update_DelayedActions();
    bool removeNowOrAfterRun(int key);
    bool trashed(int key) const;
    bool removedInRun(int key) const;
    void flushTrash();
    static float gameTime();
    static float realTime();

    static inline platform::ProcessValue<&CentralizerValues::_instance> _instance;
    int actCount = 0;
    std::map<int, UpdateableAction> updateableActionDictionary;
    std::vector<int> trashList;
    std::vector<DelayedAct> delayedActions;
    // Keys walked by the current periodic pass (kept to avoid a new list each frame).
    std::vector<int> passKeys_;
    // > 0 while a periodic action runs: removals wait until it returns.
    int running_ = 0;
    // Keys removed by Remove_Update while an action ran: gone for callers at
    // once, erased with the trash at the end of the pass. Apart from trashList,
    // whose keys (failed runs, lost owners) the map still holds until then.
    std::vector<int> removedInRun_;
};

} // namespace KestroSDK
