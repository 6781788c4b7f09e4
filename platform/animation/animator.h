#pragma once
// Plays an animator controller for one object: its own parameter values,
// current state and clock, and its own state behaviour instances. The
// animation system advances it once a frame, after routines.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/animation/state_machine_behaviour.h"
#include "platform/core/component.h"

namespace platform {

class AnimationSystem;

class Animator : public Behaviour {
public:
    // The controller's name in assets/animators (resolved on first use).
    std::string controllerName;
    // Playback rate for the whole animator; 0 freezes the clock (transitions
    // whose conditions hold still fire).
    float speed = 1;

    Animator();
    ~Animator() override;
    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    // Uses this controller from now on: parameters back to their defaults,
    // new behaviour instances, the entry state on the next advance.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller();

    // Parameters. Unknown names, or names of another type, log a warning once
    // and read as the type's zero.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool getTrigger(std::string_view name);
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name);
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name);
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name);
    bool hasParameter(std::string_view name);

    // The current state ("" before the first advance or without a controller).
    std::string_view currentStateName() const;
    bool isInState(std::string_view name) const { return currentStateName() == name; }
    float normalizedTime() const;
    AnimatorStateInfo currentStateInfo() const;
    // Jumps to a state now (exit and enter run), its time at `normalizedTime`.
    void play(std::string_view stateName, float normalizedTime = 0);

    // This animator's behaviour instances of class T, derived classes included.
    template <class T> std::vector<T*> getBehaviours() {
        ensureController();
        std::vector<T*> out;
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.instance.get())) out.push_back(t);
        return out;
    }
    template <class T> T* getBehaviour() {
        auto all = getBehaviours<T>();
        return all.empty() ? nullptr : all.front();
    }

    // One frame: advance the clock, take at most one transition, then tell the
    // behaviours (enter, update, exit). Called by the animation system.
    void advance(float deltaTime);

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct BehaviourSlot {
        int state;
        std::unique_ptr<StateMachineBehaviour> instance;
    };
    bool ensureController();
    int parameter(std::string_view name, AnimatorParameterType type);
    bool conditionsHold(const AnimatorTransition& t) const;
    void consumeTriggers(const AnimatorTransition& t);
    float stateRate(int state) const;
    void enterState(int state, float normalizedTime);
    void notify(int state, int what); // 0 enter, 1 update, 2 exit
    AnimatorStateInfo infoFor(int state) const;

    AnimationSystem* system_ = nullptr;
    std::shared_ptr<const AnimatorController> controller_;
    bool triedLoading_ = false;
    std::vector<Value> values_;
    std::vector<BehaviourSlot> behaviours_;
    int state_ = -1;
    float stateTime_ = 0; // normalised
    std::vector<std::string> warned_;
};

} // namespace platform
