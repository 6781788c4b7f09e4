#pragma once
// A callback list, the game's "action": listeners are added, removed by the
// key they were added with, and all run in the order added when it is raised.
// Raising runs over a copy, so a listener may add or remove listeners.
//
// A listener added with an owner component lives as long as that owner: once
// the owner is destroyed the listener is never run again and is dropped, so a
// listener may capture its owner's `this`.
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

// `run` wrapped so that it does nothing once `owner` is destroyed: for a
// callback handed to something that may outlive the component it calls into.
inline std::function<void()> whileAlive(const platform::Component& owner, std::function<void()> run) {
    return [handle = owner.handle(), run = std::move(run)] {
        if (platform::HandleTable::resolve(handle)) run();
    };
}

class Action {
public:
    using Listener = std::function<void()>;

    // `key` names the listener for remove() and contains(); null for one that is never removed.
    void add(Listener listener, const void* key = nullptr) {
        listeners_.push_back({std::move(listener), key, {}, false});
    }
    // A listener that is dropped once `owner` is destroyed.
    void add(const platform::Component& owner, Listener listener, const void* key = nullptr) {
        listeners_.push_back({std::move(listener), key, owner.handle(), true});
    }
    // Removes the last listener added with `key` (as removing a delegate does); false when none is.
    bool remove(const void* key) {
        for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
            if (it->key == key && key) {
                listeners_.erase(std::next(it).base());
                return true;
            }
        return false;
    }
    bool contains(const void* key) const {
        return key && std::any_of(listeners_.begin(), listeners_.end(),
                                  [&](const Entry& e) { return e.key == key && e.live(); });
    }
    // The listeners that would run, those of destroyed owners excluded.
    std::size_t size() const {
        return std::size_t(
            std::count_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return e.live(); }));
    }
    bool empty() const { return size() == 0; }
    void clear() { listeners_.clear(); }

    void invoke() {
        std::erase_if(listeners_, [](const Entry& e) { return !e.live(); });
        if (listeners_.empty()) return;
        auto copy = listeners_;
        // An owner destroyed by an earlier listener of this pass is skipped too.
        for (auto& e : copy)
            if (e.live()) e.listener();
    }
    void operator()() { invoke(); }

private:
    struct Entry {
        Listener listener;
        const void* key;
        platform::Handle owner;
        bool owned;
        bool live() const { return !owned || platform::HandleTable::resolve(owner) != nullptr; }
    };
    std::vector<Entry> listeners_;
};

} // namespace game
