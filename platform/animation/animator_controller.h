#pragma once
// An animator controller: the parameters, states and transitions that
// animators of one kind share. Loaded from assets/animators/<name>.json or
// built in code; animators keep their own parameter values and state.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class AnimatorParameterType { Trigger, Bool, Float, Int };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorState {
    std::string name;
    float length = 1; // clip length in seconds
    bool loop = false;
    float speed = 1;                     // multiplier
    std::string speedParameter;          // optional float parameter multiplying the speed
    std::vector<std::string> behaviours; // state behaviour class names
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1; // index into the parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = -1; // -1: from any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    // With an exit time the transition waits until the state's normalised
    // time reaches it (counting loops: 2.5 is halfway through the third loop).
    std::optional<float> exitTime;
    // Any-state transitions do not fire into the state already playing unless allowed.
    bool canTransitionToSelf = false;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int entryState = 0;

    int parameterIndex(std::string_view name) const;
    int stateIndex(std::string_view name) const;

    // Building in code (tests, tools). Each returns this for chaining.
    AnimatorController& addParameter(std::string name, AnimatorParameterType type);
    AnimatorController& addState(AnimatorState state);
    // From "" or "*" means any state. Unknown names throw std::invalid_argument.
    struct Condition {
        std::string parameter;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
    };
    AnimatorController& addTransition(std::string_view from, std::string_view to,
                                      std::vector<Condition> conditions = {},
                                      std::optional<float> exitTime = std::nullopt);
    AnimatorController& setEntry(std::string_view stateName);
    // Any-state transitions first, then from-state ones, each in the order added.
    void finish();
    const std::vector<int>& transitionsFrom(int state) const;
    const std::vector<int>& anyStateTransitions() const { return anyState_; }

private:
    std::vector<std::vector<int>> fromState_;
    std::vector<int> anyState_;
};

// Loading. A failure leaves `error` one line naming the file and what is wrong.
struct ControllerLoadResult {
    std::shared_ptr<const AnimatorController> controller;
    std::string error;
};
ControllerLoadResult parseAnimatorController(std::string_view json, std::string name,
                                             std::string_view source);
ControllerLoadResult loadAnimatorController(const std::string& path);

// The controllers the game uses, by name (the file name without ".json").
class AnimatorControllers {
public:
    // Loads every *.json in the folder. Each broken file gives an error line
    // and is skipped; returns how many loaded.
    static int loadDirectory(const std::string& directory);
    static void add(std::shared_ptr<const AnimatorController> controller);
    static std::shared_ptr<const AnimatorController> find(std::string_view name);
    static void clear();
};

} // namespace platform
