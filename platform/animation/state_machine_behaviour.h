#pragma once
// Logic attached to an animator state. Each animator gets its own instances,
// made from the class names its controller lists, so every character keeps
// its own behaviour state.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Animator;

// What a behaviour is told about the state it belongs to.
struct AnimatorStateInfo {
    std::string_view name;
    int stateIndex = -1;
    // Seconds of the clip played, scaled: 2.3 is 30 % into the third loop.
    float normalizedTime = 0;
    float length = 1;
    bool loop = false;
    float speed = 1; // the state's effective rate this frame
    bool isName(std::string_view n) const { return name == n; }
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void onStateEnter(Animator&, const AnimatorStateInfo&) {}
    virtual void onStateUpdate(Animator&, const AnimatorStateInfo&) {}
    virtual void onStateExit(Animator&, const AnimatorStateInfo&) {}
};

// Behaviour classes by the name controllers use for them.
class StateBehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
    template <class T> static void add(std::string name) {
        addFactory(std::move(name), [] { return std::make_unique<T>(); });
    }
    static void addFactory(std::string name, Factory factory);
    static bool has(std::string_view name);
    // Null for an unknown name.
    static std::unique_ptr<StateMachineBehaviour> create(std::string_view name);
};

} // namespace platform
