/*
 * Runs a state machine over a shared, read-only controller, while the animator itself holds the
 * current state, its time as a fraction of the state's length and one value per parameter. The
 * controller is looked up by name on first use. While enabled, the animator is advanced once a
 * frame by the animation system: time moves, at most one transition is taken and the state's
 * behaviours are told. A behaviour may replace the controller inside its callback, so the
 * controller is compared again before old indices are used further.
 */
#include "platform/animation/animator.h"

#include <algorithm>

#include "platform/animation/animation_system.h"
#include "platform/core/console.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform {

Animator::Animator() = default;

Animator::~Animator() {
    // Normally onDisable has already left the system; not when the animator is
    // dropped without handlers (a discarded construction).
    if (system_) system_->remove(this);
}

void Animator::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("controller", controllerName);
    v("speed", speed);
}

void Animator::onEnable() {
    system_ = &world().system<AnimationSystem>();
    system_->add(this);
}

// The system lists animators by raw pointer, so this one must leave before it dies. Clearing
// system_ tells the destructor that it has.
void Animator::onDisable() {
    if (system_) system_->remove(this);
    system_ = nullptr;
}

// Starts afresh: values return to their defaults, and state -1 makes the next advance enter the
// entry state. The old state gets no exit call. Passing null also counts as a loading attempt, so
// controllerName is not looked up afterwards.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    triedLoading_ = true;
    state_ = -1;
    stateTime_ = 0;
    values_.clear();
    behaviours_.clear();
    if (!controller_) return;
    // values_ runs parallel to the controller's parameters; an index into one is used for the
    // other.
    for (const AnimatorParameter& p : controller_->parameters)
        values_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    for (std::size_t s = 0; s < controller_->states.size(); ++s) {
        for (const std::string& cls : controller_->states[s].behaviours) {
            auto b = StateBehaviourRegistry::create(cls);
            if (!b) {
                Console::error("animator controller " + controller_->name +
                               ": unknown state behaviour class \"" + cls + "\" on state " +
                               controller_->states[s].name);
                // An unknown class costs only that behaviour; the state and its other behaviours
                // still work.
                continue;
            }
            behaviours_.push_back({int(s), std::move(b)});
        }
    }
}

// Looks the name up at most once. A miss, or an empty name, stays a miss even if the controller is
// loaded later, until setController is called.
bool Animator::ensureController() {
    if (controller_) return true;
    if (triedLoading_) return false;
    triedLoading_ = true;
    if (controllerName.empty()) return false;
    auto c = AnimatorControllers::find(controllerName);
    if (!c) {
        Console::error(object().path() + ": animator controller \"" + controllerName + "\" is not loaded");
        return false;
    }
    setController(std::move(c));
    return true;
}

const AnimatorController* Animator::controller() {
    ensureController();
    return controller_.get();
}

// Gives the index only if both name and type match. The -1 otherwise turns setters into no-ops and
// makes getters return false or 0. A name is warned about once, so a call repeated every frame
// does not flood the console.
int Animator::parameter(std::string_view name, AnimatorParameterType type) {
    if (!ensureController()) return -1;
    int i = controller_->parameterIndex(name);
    if (i >= 0 && controller_->parameters[i].type == type) return i;
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Console::warning(object().path() + ": animator has no " +
                         (i < 0 ? "parameter" : "parameter of that type named") + " \"" + std::string(name) +
                         "\"");
    }
    return -1;
}

bool Animator::hasParameter(std::string_view name) {
    return ensureController() && controller_->parameterIndex(name) >= 0;
}

// A trigger is a bool that stays set until a transition with it among its conditions is taken,
// resetTrigger clears it or the controller is replaced.
void Animator::setTrigger(std::string_view n) {
    if (int i = parameter(n, AnimatorParameterType::Trigger); i >= 0) values_[i].b = true;
}
void Animator::resetTrigger(std::string_view n) {
    if (int i = parameter(n, AnimatorParameterType::Trigger); i >= 0) values_[i].b = false;
}
bool Animator::getTrigger(std::string_view n) {
    int i = parameter(n, AnimatorParameterType::Trigger);
    return i >= 0 && values_[i].b;
}
void Animator::setBool(std::string_view n, bool v) {
    if (int i = parameter(n, AnimatorParameterType::Bool); i >= 0) values_[i].b = v;
}
bool Animator::getBool(std::string_view n) {
    int i = parameter(n, AnimatorParameterType::Bool);
    return i >= 0 && values_[i].b;
}
void Animator::setFloat(std::string_view n, float v) {
    if (int i = parameter(n, AnimatorParameterType::Float); i >= 0) values_[i].f = v;
}
float Animator::getFloat(std::string_view n) {
    int i = parameter(n, AnimatorParameterType::Float);
    return i >= 0 ? values_[i].f : 0;
}
void Animator::setInteger(std::string_view n, int v) {
    if (int i = parameter(n, AnimatorParameterType::Int); i >= 0) values_[i].i = v;
}
int Animator::getInteger(std::string_view n) {
    int i = parameter(n, AnimatorParameterType::Int);
    return i >= 0 ? values_[i].i : 0;
}

// The view points into the controller's own text, so it must not be kept beyond the controller's
// life.
std::string_view Animator::currentStateName() const {
    return controller_ && state_ >= 0 ? std::string_view(controller_->states[state_].name)
                                      : std::string_view();
}

// Time is not wrapped at 1: a looping state halfway through its third run gives 2.5.
float Animator::normalizedTime() const {
    return state_ >= 0 ? stateTime_ : 0;
}

// The time is that of the current state, so `s` must be the current one. Exit calls meet this
// because they come before enterState.
AnimatorStateInfo Animator::infoFor(int s) const {
    AnimatorStateInfo info;
    if (!controller_ || s < 0) return info;
    const AnimatorState& st = controller_->states[s];
    info.name = st.name;
    info.stateIndex = s;
    info.normalizedTime = stateTime_;
    info.length = st.length;
    info.loop = st.loop;
    info.speed = stateRate(s);
    return info;
}

AnimatorStateInfo Animator::currentStateInfo() const {
    return infoFor(state_);
}

// Multiplies the rates: animator speed 2, state speed 0.5 and a parameter at 3 give 3. A speed
// parameter the controller lacks is ignored.
float Animator::stateRate(int s) const {
    const AnimatorState& st = controller_->states[s];
    float rate = speed * st.speed;
    if (!st.speedParameter.empty()) {
        int p = controller_->parameterIndex(st.speedParameter);
        if (p >= 0) rate *= values_[p].f;
    }
    return rate;
}

// Needs the exit time and every condition. A transition that has neither holds at once.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    if (t.exitTime && stateTime_ < *t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[c.parameter];
        const bool isInt = controller_->parameters[c.parameter].type == AnimatorParameterType::Int;
        const float x = isInt ? float(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
        case ConditionMode::If:
            ok = v.b;
            break;
        case ConditionMode::IfNot:
            ok = !v.b;
            break;
        case ConditionMode::Greater:
            ok = x > c.threshold;
            break;
        case ConditionMode::Less:
            ok = x < c.threshold;
            break;
        case ConditionMode::Equals:
            // For ints the threshold loses its fraction: with 2.7, Equals matches 2, while Greater
            // still compares with 2.7 and first holds at 3.
            ok = isInt ? v.i == int(c.threshold) : x == c.threshold;
            break;
        case ConditionMode::NotEqual:
            ok = isInt ? v.i != int(c.threshold) : x != c.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::consumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (controller_->parameters[c.parameter].type == AnimatorParameterType::Trigger)
            values_[c.parameter].b = false;
}

// `what` is 0 for enter, 1 for update and anything else for exit. The info is taken once, before
// the first call, so a behaviour that changes the animator does not alter what the next one
// receives.
void Animator::notify(int s, int what) {
    // Behaviours may swap the controller; stop if they do.
    const AnimatorController* c = controller_.get();
    AnimatorStateInfo info = infoFor(s);
    for (std::size_t i = 0; i < behaviours_.size() && controller_.get() == c; ++i) {
        if (behaviours_[i].state != s) continue;
        StateMachineBehaviour& b = *behaviours_[i].instance;
        if (what == 0)
            b.onStateEnter(*this, info);
        else if (what == 1)
            b.onStateUpdate(*this, info);
        else
            b.onStateExit(*this, info);
    }
}

void Animator::enterState(int s, float t) {
    // State and time are set before the behaviours are told, so one that asks the animator sees
    // the new state.
    state_ = s;
    stateTime_ = std::max(0.0f, t);
    notify(s, 0);
}

// `t` is a fraction of the state's length, so 0.5 starts halfway. Playing the current state
// restarts it, with an exit and an enter call.
void Animator::play(std::string_view stateName, float t) {
    if (!ensureController()) return;
    // Keeps the old controller alive through the exit call, so the comparison below cannot mistake
    // a new one at the same address for it; `s` is valid only for the old one.
    std::shared_ptr<const AnimatorController> keep = controller_;
    int s = controller_->stateIndex(stateName);
    if (s < 0) {
        Console::warning(object().path() + ": animator has no state \"" + std::string(stateName) + "\"");
        return;
    }
    if (state_ >= 0) notify(state_, 2);
    if (controller_ != keep) return; // an exit handler swapped the controller
    enterState(s, t);
}

void Animator::advance(float dt) {
    if (!ensureController()) return;
    // Held for the frame: a behaviour may swap the controller mid-call.
    std::shared_ptr<const AnimatorController> keep = controller_;
    const AnimatorController* c = keep.get();
    if (state_ < 0) {
        enterState(c->entryState, 0);
        if (controller_.get() != c || state_ < 0) return;
    }
    const AnimatorState& st = c->states[state_];
    // With dt 0.1, rate 2 and length 0.5 the time grows by 0.4. A negative rate runs back to 0 and
    // stays there.
    stateTime_ = std::max(0.0f, stateTime_ + dt * stateRate(state_) / st.length);

    // At most one transition a frame: any-state ones first.
    const AnimatorTransition* taken = nullptr;
    for (int i : c->anyStateTransitions()) {
        const AnimatorTransition& t = c->transitions[i];
        // Without this, a bool that stays true would re-enter its state every frame.
        if (t.to == state_ && !t.canTransitionToSelf) continue;
        if (conditionsHold(t)) {
            taken = &t;
            break;
        }
    }
    // In both lists the first transition that holds wins, so their order is their priority.
    if (!taken)
        for (int i : c->transitionsFrom(state_))
            if (conditionsHold(c->transitions[i])) {
                taken = &c->transitions[i];
                break;
            }
    if (taken) {
        // Before the exit call, so a trigger set by an exit behaviour is kept for a later frame.
        // Triggers of transitions not taken stay set.
        consumeTriggers(*taken);
        int to = taken->to;
        notify(state_, 2);
        if (controller_.get() != c) return;
        // The new state starts at 0; time left over from the old one is not carried across.
        enterState(to, 0);
        if (controller_.get() != c) return;
    }
    // A state just entered gets its first update in the same frame.
    notify(state_, 1);
}

} // namespace platform
