#pragma once
// Interface controls that take clicks: buttons and toggles. A control takes a
// click only while it is active, enabled and interactable; otherwise the
// click does nothing at all.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/ui_methods.h"

namespace platform {

class Selectable : public Behaviour {
public:
    bool interactable = true;
    void visitFields(FieldVisitor& v) override;
    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    // A click through the pointer or a script. False when it was ignored.
    virtual bool click() = 0;

protected:
    // Runs the scene-set calls; `dynamic` is what a Dynamic argument passes.
    void runPersistentCalls(const std::vector<PersistentCall>& calls, const UiArgument& dynamic);
};

// Handlers added at run time, identified so one can be removed again.
template <class... Args> class UiEvent {
public:
    using Handler = std::function<void(Args...)>;
    std::uint64_t add(Handler h) {
        handlers_.push_back({++nextId_, std::move(h)});
        return nextId_;
    }
    void remove(std::uint64_t id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }
    void operator()(Args... args) const {
        // A copy, so a handler may add or remove handlers while this runs.
        auto copy = handlers_;
        for (auto& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        std::uint64_t id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    std::uint64_t nextId_ = 0;
};

class Button : public Selectable {
public:
    std::vector<PersistentCall> onClick; // set in the scene

    void visitFields(FieldVisitor& v) override;
    std::uint64_t addListener(std::function<void()> handler) { return runtime_.add(std::move(handler)); }
    void removeListener(std::uint64_t id) { runtime_.remove(id); }
    // Removes the handlers added at run time; the scene-set ones stay.
    void removeAllListeners() { runtime_.clear(); }
    std::size_t listenerCount() const { return runtime_.size(); }
    bool click() override;

private:
    UiEvent<> runtime_;
};

class Toggle : public Selectable {
public:
    std::vector<PersistentCall> onValueChanged; // set in the scene

    void visitFields(FieldVisitor& v) override;
    bool isOn() const { return isOn_; }
    // Changes the state and, when it changed, tells the handlers.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    std::uint64_t addListener(std::function<void(bool)> handler) { return runtime_.add(std::move(handler)); }
    void removeListener(std::uint64_t id) { runtime_.remove(id); }
    void removeAllListeners() { runtime_.clear(); }
    // A click flips the state.
    bool click() override;

private:
    bool isOn_ = false;
    UiEvent<bool> runtime_;
};

} // namespace platform
